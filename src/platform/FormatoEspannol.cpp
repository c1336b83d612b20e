#include "platform/FormatoEspannol.h"

using namespace Qt::StringLiterals;

namespace {

// The C locale gives the digits without grouping; only the decimal mark changes.
QString ConComa(QString texto) {
    texto.replace(u'.', u',');
    return texto;
}

} // namespace

QLocale LocaleEspannol() {
    QLocale locale(QLocale::Spanish, QLocale::Spain);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString FormatoFechaCorta(const QDate& fecha) {
    return fecha.toString(u"dd/MM/yyyy"_s);
}

QString FormatoHora(const QTime& hora) {
    return hora.toString(u"H:mm:ss"_s);
}

QString FormatoFechaHora(const QDateTime& momento) {
    return FormatoFechaCorta(momento.date()) + u' ' + FormatoHora(momento.time());
}

QString FormatoNumero(double valor) {
    // Adding 0.0 turns a negative zero into zero, which has no sign to print. Fifteen
    // significant digits hide the binary noise of sums such as 12.1 + 3.2, as Windows does.
    const double limpio = valor + 0.0;
    QString texto = QLocale::c().toString(limpio, 'g', 15);
    if (texto.contains(u'e')) {
        texto = QLocale::c().toString(limpio, 'f', QLocale::FloatingPointShortest);
    }
    return ConComa(texto);
}

QString FormatoNumero(double valor, int decimales) {
    return ConComa(QLocale::c().toString(valor + 0.0, 'f', decimales));
}
