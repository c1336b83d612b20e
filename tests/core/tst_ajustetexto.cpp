// Captions fitted to the fonts in use in a window placed by position: controls only grow from
// their design place, neighbours move only when a caption needs the room, and fitting twice
// changes nothing.

#include "core/ui/AjusteTexto.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

template <class T> T* Control(QWidget& padre, const QString& nombre, const QRect& lugar) {
    auto* control = new T(&padre);
    control->setObjectName(nombre);
    control->setGeometry(lugar);
    return control;
}

} // namespace

class PruebaAjusteTexto : public QObject {
    Q_OBJECT

private slots:
    void soloCreceLoQueLoNecesita() {
        // Controls pushed aside move whole columns, so the ones expected to stay are on the left.
        QWidget ventana;
        ventana.resize(300, 300);
        // Controls without a caption of their own, one over the next by a rounding pixel.
        Control<QLabel>(ventana, u"sinTexto"_s, {10, 10, 100, 20});
        Control<QLineEdit>(ventana, u"caja"_s, {10, 29, 100, 25});
        Control<QTreeWidget>(ventana, u"lista"_s, {10, 53, 100, 40});
        // A caption that fits, its foot under the next control; its text is left clear.
        Control<QLabel>(ventana, u"cabe"_s, {10, 110, 150, 25})->setText(u"Hola"_s);
        Control<QLineEdit>(ventana, u"debajo"_s, {10, 134, 150, 25});
        // A caption wider than its box, a button a few pixels to its right.
        Control<QCheckBox>(ventana, u"estrecha"_s, {10, 180, 60, 25})
            ->setText(u"Incluir en Inicio Windows"_s);
        Control<QPushButton>(ventana, u"derecha"_s, {78, 180, 80, 25})->setText(u"Ver"_s);
        // A caption that fits its own width but is drawn under the box beside it, which reaches
        // past it (a control wholly inside another is taken for drawn on a background).
        Control<QLabel>(ventana, u"tapada"_s, {10, 230, 200, 25})
            ->setText(u"Id Establecimiento:"_s);
        Control<QLineEdit>(ventana, u"encima"_s, {100, 230, 150, 25});
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        QHash<QString, QRect> diseno;
        for (QWidget* w : ventana.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            diseno.insert(w->objectName(), w->geometry());
        }
        AjustarTextos(ventana);

        const auto lugar = [&](const QString& nombre) {
            return ventana.findChild<QWidget*>(nombre)->geometry();
        };
        for (const QString& nombre :
             {u"sinTexto"_s, u"caja"_s, u"lista"_s, u"cabe"_s, u"debajo"_s, u"tapada"_s}) {
            QCOMPARE(lugar(nombre), diseno[nombre]);
        }
        // The check box grows to the right until its caption fits; the button keeps its gap.
        auto* casilla = ventana.findChild<QCheckBox*>(u"estrecha"_s);
        QCOMPARE(FaltaParaTexto(*casilla), QSize(0, 0));
        QVERIFY(casilla->width() > 60);
        QCOMPARE(casilla->pos(), diseno[u"estrecha"_s].topLeft());
        QCOMPARE(casilla->height(), 25);
        QCOMPARE(lugar(u"derecha"_s).left(), casilla->geometry().right() + 1 + 6);
        QCOMPARE(lugar(u"derecha"_s).size(), diseno[u"derecha"_s].size());
        // The covering box moves clear of the caption.
        auto* tapada = ventana.findChild<QLabel*>(u"tapada"_s);
        QVERIFY(lugar(u"encima"_s).left() >
                tapada->x() + tapada->fontMetrics().horizontalAdvance(tapada->text()));
        QCOMPARE(lugar(u"encima"_s).top(), 230);
        QCOMPARE(lugar(u"encima"_s).size(), diseno[u"encima"_s].size());
        // Wider to keep its right margin around what moved, never lower.
        QVERIFY(ventana.width() > 300);
        QCOMPARE(ventana.height(), 300);

        // Fitted already: nothing changes again.
        QHash<QString, QRect> ajustado;
        for (QWidget* w : ventana.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            ajustado.insert(w->objectName(), w->geometry());
        }
        const QSize tamanno = ventana.size();
        AjustarTextos(ventana);
        for (QWidget* w : ventana.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QCOMPARE(w->geometry(), ajustado[w->objectName()]);
        }
        QCOMPARE(ventana.size(), tamanno);
    }
};

QTEST_MAIN(PruebaAjusteTexto)
#include "tst_ajustetexto.moc"
