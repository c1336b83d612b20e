/*
 * Checks that the desk shows Spanish whatever the session's locale. main() forces a C locale
 * before the application exists, and initTestCase installs the Spanish setup once. The later slots
 * check the number and date helpers, the default QLocale, toolkit button texts and the calendar
 * popup, and all of them rely on what initTestCase installed.
 */
#include "platform/FormatoEspannol.h"
#include "platform/ui/IdiomaEspannol.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestIdioma : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void formatos_data();
    void formatos();
    void localePredeterminado();
    void textosDelToolkit();
    void selectorDeFecha();
};

void TestIdioma::initTestCase() {
    // main() put the session in the C locale; the desk must be Spanish regardless.
    QCOMPARE(QLocale::system().language(), QLocale::C);
    // Fails the whole run early when Qt's Spanish translation files cannot be loaded, since every
    // later check depends on them.
    QVERIFY2(ConfigurarIdiomaEspannol(*qApp), "Qt's Spanish translations were not found");
}

void TestIdioma::formatos_data() {
    QTest::addColumn<QString>("obtenido");
    QTest::addColumn<QString>("esperado");

    // One date used for both date rows: 5 August 2022 must print day first, as 05/08/2022.
    const QDate fecha(2022, 8, 5);
    QTest::newRow("fecha corta") << FormatoFechaCorta(fecha) << u"05/08/2022"_s;
    // Hours carry no leading zero, while minutes and seconds always have two digits, e.g. 9:07:03
    // and 0:05:09.
    QTest::newRow("hora sin cero delante") << FormatoHora(QTime(9, 7, 3)) << u"9:07:03"_s;
    QTest::newRow("hora de tarde") << FormatoHora(QTime(14, 0, 0)) << u"14:00:00"_s;
    QTest::newRow("medianoche") << FormatoHora(QTime(0, 5, 9)) << u"0:05:09"_s;
    QTest::newRow("fecha y hora") << FormatoFechaHora(QDateTime(fecha, QTime(9, 7, 3)))
                                  << u"05/08/2022 9:07:03"_s;
    QTest::newRow("decimal con coma") << FormatoNumero(12.5) << u"12,5"_s;
    // Numbers use a decimal comma but no thousands separator, and whole values drop their decimals
    // entirely.
    QTest::newRow("sin separador de miles") << FormatoNumero(1234567.25) << u"1234567,25"_s;
    QTest::newRow("entero sin decimales") << FormatoNumero(42.0) << u"42"_s;
    QTest::newRow("negativo") << FormatoNumero(-0.25) << u"-0,25"_s;
    // Negative zero prints as 0, with no minus sign.
    QTest::newRow("cero negativo") << FormatoNumero(-0.0) << u"0"_s;
    // 12.1 + 3.2 is not exactly 15.3 in binary floating point, so the formatter must round the
    // tail away.
    QTest::newRow("sin ruido binario") << FormatoNumero(12.1 + 3.2) << u"15,3"_s;
    QTest::newRow("grande sin exponente") << FormatoNumero(1e16) << u"10000000000000000"_s;
    QTest::newRow("decimales fijos") << FormatoNumero(3.5, 2) << u"3,50"_s;
    // With one fixed decimal, 1234.005 becomes 1234,0, still without a thousands separator.
    QTest::newRow("decimales fijos y miles") << FormatoNumero(1234.005, 1) << u"1234,0"_s;
}

void TestIdioma::formatos() {
    QFETCH(QString, obtenido);
    QFETCH(QString, esperado);
    QCOMPARE(obtenido, esperado);
}

void TestIdioma::localePredeterminado() {
    const QLocale locale;
    QCOMPARE(locale.language(), QLocale::Spanish);
    QCOMPARE(locale.territory(), QLocale::Spain);
    QCOMPARE(locale.toString(1234567.5, 'f', 1), u"1234567,5"_s);
    QCOMPARE(locale.toString(1234567), u"1234567"_s);
    QCOMPARE(locale.monthName(12), u"diciembre"_s);
    QCOMPARE(locale.dayName(1), u"lunes"_s);
}

void TestIdioma::textosDelToolkit() {
    // Buttons whose text the toolkit chooses come from Qt's Spanish translations.
    QDialogButtonBox caja(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // remove('&') strips the mnemonic marker, which a translation may place anywhere in the word.
    QCOMPARE(caja.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Cancelar"_s);
    QCOMPARE(caja.button(QDialogButtonBox::Save)->text().remove(u'&'), u"Guardar"_s);
}

void TestIdioma::selectorDeFecha() {
    QDateEdit selector;
    selector.setDisplayFormat(u"dd/MM/yyyy"_s);
    selector.setCalendarPopup(true);
    selector.setDate(QDate(2022, 12, 5));

    QCalendarWidget* calendario = selector.calendarWidget();
    QVERIFY(calendario != nullptr);
    // qt_calendar_monthbutton is the object name Qt gives the calendar's month button.
    const auto* mes = calendario->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
    QVERIFY(mes != nullptr);
    QCOMPARE(mes->text(), u"diciembre"_s);
    QCOMPARE(calendario->firstDayOfWeek(), Qt::Monday);
}

int main(int argc, char** argv) {
    // Whatever the caller's session, start from a locale that is not Spanish.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QApplication aplicacion(argc, argv);
    TestIdioma prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_idioma.moc"
