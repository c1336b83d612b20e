/*
 * Builds one receipt at a time as an in-memory PDF and then writes it to a file or hands it to lp.
 * Empezar drops any unfinished document, picks the selected or default printer, sizes the page and
 * opens a QPainter on a QPdfWriter that writes into a QBuffer. Fuente and Escribir draw only while
 * that painter is active. Terminar ends the painter, keeps the bytes in ultimoPdf_ and writes or
 * sends them. Cerrar releases the painter, then the writer, then the buffer, because each one
 * works on the next; the destructor calls it so an unfinished document is dropped.
 */
#include "printing/ui/PaginaImpresoraQt.h"

#include "platform/EntornoHijos.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Positions and lengths arrive in twips, 1440 to the inch; these two constants convert them to
// millimetres and device units.
constexpr double TwipsPorPulgada = 1440.0;
constexpr double MmPorPulgada = 25.4;
// Fine enough for small print on a 203 dpi thermal head; the text itself stays vector.
constexpr int Resolucion = 600;
// A document with nothing drawn still gets a piece of paper.
constexpr double LargoMinimoMm = 10.0;

// Turns the time left on the deadline into the int that the QProcess waits take. It is clamped to
// 0..2^30 ms so the cast cannot overflow, and an expired deadline gives 0.
int Milisegundos(const QDeadlineTimer& plazo) {
    return static_cast<int>(std::clamp<qint64>(plazo.remainingTime(), 0, 1 << 30));
}

} // namespace

PaginaImpresoraQt::PaginaImpresoraQt(std::chrono::milliseconds plazo) : plazo_(plazo) {}

PaginaImpresoraQt::~PaginaImpresoraQt() {
    Cerrar();
}

QStringList PaginaImpresoraQt::ImpresorasInstaladas() const {
    return QPrinterInfo::availablePrinterNames();
}

// An unknown name is ignored, so the earlier selection stays in force, or the system default when
// there is none.
void PaginaImpresoraQt::SeleccionarImpresora(const QString& nombreDispositivo) {
    if (ImpresorasInstaladas().contains(nombreDispositivo)) {
        seleccionada_ = nombreDispositivo;
    }
}

ErrorEjecucion PaginaImpresoraQt::Empezar(double anchoMm, double largoTwips) {
    Cerrar();
    impresoraDocumento_ =
        seleccionada_.isEmpty() ? QPrinterInfo::defaultPrinterName() : seleccionada_;
    // A PDF file target needs no printer. Otherwise, with no selection and no system default,
    // there is nowhere to send the document.
    if (archivoPdf_.isEmpty() && impresoraDocumento_.isEmpty()) {
        return {ErrorImpresora,
                u"No hay ninguna impresora instalada con ese nombre ni impresora predeterminada "
                "en el sistema."_s};
    }

    QPageSize papel;
    // Example: anchoMm 79.5 and largoTwips 7000 give 80 mm wide and ceil(7000/1440*25.4 = 123.47)
    // = 124 mm long, so medida_ is "Custom.80x124mm". A largoTwips of 0 gives the 10 mm minimum.
    if (anchoMm > 0) {
        // Whole millimetres, rounded up: the roll is cut just below the last line.
        const double ancho = std::ceil(anchoMm);
        const double largo =
            std::ceil(std::max(LargoMinimoMm, largoTwips / TwipsPorPulgada * MmPorPulgada));
        papel = QPageSize(QSizeF(ancho, largo), QPageSize::Millimeter, u"Rollo"_s,
                          QPageSize::ExactMatch);
        medida_ = u"Custom.%1x%2mm"_s.arg(ancho).arg(largo);
    } else {
        // With no width given, the page is the printer's default, or A4 when the printer is
        // unknown or reports no valid size. medida_ is cleared so lp gets no media option.
        const QPrinterInfo info = QPrinterInfo::printerInfo(impresoraDocumento_);
        papel = info.isNull() || !info.defaultPageSize().isValid() ? QPageSize(QPageSize::A4)
                                                                   : info.defaultPageSize();
        medida_.clear();
    }

    salida_ = std::make_unique<QBuffer>();
    salida_->open(QIODevice::WriteOnly);
    pdf_ = std::make_unique<QPdfWriter>(salida_.get());
    pdf_->setCreator(u"BrinzolaPedidos"_s);
    pdf_->setTitle(u"BrinzolaPedidos"_s);
    // Escribir converts twips to device units with resolution/1440, so at 600 one inch (1440
    // twips) is 600 units.
    pdf_->setResolution(Resolucion);
    // Zero margins make a position of 0 twips the paper's edge.
    pdf_->setPageLayout(
        QPageLayout(papel, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    pintor_ = std::make_unique<QPainter>();
    if (!pintor_->begin(pdf_.get())) {
        Cerrar();
        return {ErrorImpresora, u"No se ha podido empezar el documento para la impresora "_s +
                                    impresoraDocumento_ + u"."_s};
    }
    pintor_->setPen(Qt::black);
    // fuente_ outlives documents, so a font set before Empezar applies from the first line.
    pintor_->setFont(fuente_);
    return {};
}

// An empty name keeps the family in force, and bold is always replaced. Without an active painter
// the font is only stored until the next Empezar.
void PaginaImpresoraQt::Fuente(const QString& nombre, double tamanno, bool negrita) {
    if (!nombre.isEmpty()) {
        fuente_.setFamily(nombre);
    }
    // A size of 0 or less (a record without sizes) keeps the size in force.
    if (tamanno > 0) {
        fuente_.setPointSizeF(tamanno);
    }
    fuente_.setBold(negrita);
    if (pintor_ && pintor_->isActive()) {
        pintor_->setFont(fuente_);
    }
}

void PaginaImpresoraQt::Escribir(double xTwips, double yTwips, const QString& texto) {
    if (!pintor_ || !pintor_->isActive() || texto.isEmpty()) {
        return;
    }
    const double escala = pdf_->resolution() / TwipsPorPulgada;
    // Positions name the top of the line; QPainter draws on the baseline.
    const QFontMetricsF medidas(pintor_->font(), pdf_.get());
    pintor_->drawText(QPointF(xTwips * escala, yTwips * escala + medidas.ascent()), texto);
}

ErrorEjecucion PaginaImpresoraQt::Terminar() {
    if (!pintor_) {
        return {ErrorImpresora, u"No hay ningún documento empezado."_s};
    }
    const bool terminado = pintor_->end();
    pintor_.reset();
    pdf_.reset();
    // ultimoPdf_ is replaced even when ending failed; a failed end leaves it empty or incomplete.
    ultimoPdf_ = salida_->data();
    salida_.reset();
    if (!terminado || ultimoPdf_.isEmpty()) {
        return {ErrorImpresora, u"No se ha podido terminar el documento para la impresora "_s +
                                    impresoraDocumento_ + u"."_s};
    }
    if (!archivoPdf_.isEmpty()) {
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
        // untouched.
        QSaveFile archivo(archivoPdf_);
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(ultimoPdf_) != ultimoPdf_.size() ||
            !archivo.commit()) {
            return {ErrorImpresora,
                    u"No se ha podido escribir "_s + archivoPdf_ + u": "_s + archivo.errorString()};
        }
        return {};
    }
    return Enviar(impresoraDocumento_, ultimoPdf_);
}

ErrorEjecucion PaginaImpresoraQt::Enviar(const QString& impresora, const QByteArray& pdf) const {
    // One deadline covers both the start and the finish: if starting takes 1 s of 20, finishing
    // gets 19.
    const QDeadlineTimer plazo(plazo_);
    // With no file argument, lp reads the job from its standard input, where the PDF is written
    // below.
    QStringList argumentos = {u"-d"_s, impresora, u"-t"_s, u"BrinzolaPedidos"_s};
    if (!medida_.isEmpty()) {
        argumentos << u"-o"_s << u"media="_s + medida_;
    }
    QProcess lp;
    QProcessEnvironment entorno = EntornoSinSecretos(); // lp never sees the desk's secrets
    entorno.insert(u"LC_ALL"_s, u"C"_s);                // its messages are read below
    lp.setProcessEnvironment(entorno);
    lp.start(u"lp"_s, argumentos);
    // The process is killed and briefly waited for before returning, so no child is left behind.
    if (!lp.waitForStarted(Milisegundos(plazo))) {
        lp.kill();
        lp.waitForFinished(1000);
        return {ErrorImpresora,
                u"No se puede usar el sistema de impresión (lp): "_s + lp.errorString()};
    }
    lp.write(pdf);
    // Closing stdin is lp's end of input; without it lp would wait until the deadline.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(Milisegundos(plazo))) {
        lp.kill();
        lp.waitForFinished(1000);
        return {ErrorImpresora, u"El sistema de impresión no ha respondido a tiempo al enviar el "
                                "ticket a la impresora "_s +
                                    impresora + u"."_s};
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString mensaje = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        // These two messages, matched in the C locale set above, mark a queue that does not exist.
        // The caller gets ArchivoNoEncontrado for that case and ErrorImpresora for any other
        // rejection.
        if (mensaje.contains(u"does not exist"_s) || mensaje.contains(u"Unknown destination"_s)) {
            return {ErrorEjecucion::ArchivoNoEncontrado,
                    u"No existe la impresora "_s + impresora + u" en el sistema."_s};
        }
        return {ErrorImpresora,
                u"La impresora "_s + impresora + u" no ha aceptado el trabajo: "_s + mensaje};
    }
    return {};
}

void PaginaImpresoraQt::Cerrar() {
    if (pintor_ && pintor_->isActive()) {
        pintor_->end();
    }
    pintor_.reset();
    pdf_.reset();
    salida_.reset();
}
