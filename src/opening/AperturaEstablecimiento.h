#pragma once

#include "orders/ConsultaPedidos.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class ClienteBackend;
class Dialogos;
class Estado;

// One button of the close window: how long the establishment stays closed, and where the button
// sits (twips). An empty minutos or dias goes out as the key with nothing after "=".
struct PeriodoCierre {
    QString texto;
    QString minutos;
    QString dias;
    int izquierda = 0;
    int arriba = 0;
};
inline constexpr int NumeroPeriodosCierre = 10;
// The period of button indice (0 to 9).
PeriodoCierre PeriodoCierreDe(int indice);

// Path and query of the close for a period and of the reopen, without the time stamp.
QString ConsultaCerrarHasta(qint32 idEstablecimiento, const PeriodoCierre& periodo);
QString ConsultaReabrir(qint32 idEstablecimiento);

// The backend may answer with a JSON string: its double quotes are never shown.
QString SinComillas(const QString& respuesta);

// After a close: "Cerrado hasta " and the answer without its quotes, always on the row of a
// closed-for-a-while establishment (yellow, only "Cancelar Cerrar" offered), whatever it says.
PantallaApertura PantallaTrasCerrar(const QString& respuesta);
// After a reopen: the row of "Abierto" or "Cerrado" when the answer (without quotes) is one of
// them; nothing for any other answer, which only replaces the box's text.
std::optional<PantallaApertura> FilaTrasReabrir(const QString& textoSinComillas);

// Closing the establishment for a while and reopening it, as the staff ask from the main window
// and the close window.
//
// Decisions of this implementation:
// - Nothing waits for the answer: it is shown from the event loop once it arrives.
// - While a close or reopen request waits for its answer, a second close or reopen (a double
//   click, or the other button pressed meanwhile) is ignored and sends nothing.
// - An answer that arrives once the desk works for another establishment is not shown: it says
//   nothing of the one now on screen, whose state the next poll reports.
// - An answer of "error" is shown like any other, as the rule says: "Cerrado hasta error" after
//   a close, "error" after a reopen; the next poll that reports the opening state corrects it.
class AperturaEstablecimiento : public QObject {
    Q_OBJECT

public:
    AperturaEstablecimiento(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos);

    // Closes for the period of button indice. Refused with a message box while an order or a
    // message waits for an answer. True when the close was sent: its answer is shown later and
    // then trasRespuesta runs (also when the answer was dropped); false when it was refused or
    // ignored, and trasRespuesta never runs.
    bool CerrarPorPeriodo(int indice, std::function<void()> trasRespuesta = {});
    // "Cancelar Cerrar": asks the backend to reopen and shows its answer once it arrives.
    void Reabrir();

    // A close or reopen request is waiting for its answer.
    bool Enviando() const { return enviando; }

signals:
    // A reopen answer outside the display rule: it replaces only the text of TextEstadoApertura
    // (its colour and the buttons stay). A full row of the rule goes out through
    // Estado::EstadoAperturaRecibido, like the opening state the poll reports.
    void TextoAperturaRecibido(const QString& texto);

private:
    Estado& estado;
    ClienteBackend& cliente;
    Dialogos& dialogos;
    bool enviando = false;
    // Holds the requests on their way: they go (unanswered) with this object.
    QObject contexto;
};
