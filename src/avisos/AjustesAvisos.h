#pragma once

#include "platform/ErrorEjecucion.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

class Plataforma;

// Desk-local settings of the alerts for orders and messages that wait for an answer: what the
// backend's settings do not cover. They live in "avisos.ini" in the program folder, a QSettings
// INI file with one group [avisos]:
//
//   notificaciones=true          desktop notifications of new orders and messages
//   segundosinsistir=60          seconds unanswered before the melody goes to full volume and the
//                                notification is repeated (10 to 3600)
//   segundosticket=180           seconds unanswered before the alert slip prints (10 to 3600)
//   ticketaviso=true             print the alert slip
//   impresorasaviso=             numeros (1 to 10) that print it, separated by ","; empty: every
//                                ESC/POS kitchen printer
//   comandozumbador=             the printers' buzzer command ("27,66,3,2"), sent on the slip;
//                                empty: none
//
// A missing file means the defaults. The file is written whole by the durable writer, owner-only.
struct AjustesAvisos {
    static constexpr int SegundosMinimo = 10;
    static constexpr int SegundosMaximo = 3600;

    bool notificaciones = true;
    int segundosInsistir = 60;
    int segundosTicket = 180;
    bool ticketAviso = true;
    QList<int> impresorasAviso;
    QString comandoZumbador;

    // By hand: QList's own comparison hands memcmp a null pointer for an empty list.
    friend bool operator==(const AjustesAvisos& a, const AjustesAvisos& b) {
        return a.notificaciones == b.notificaciones && a.segundosInsistir == b.segundosInsistir &&
               a.segundosTicket == b.segundosTicket && a.ticketAviso == b.ticketAviso &&
               std::equal(a.impresorasAviso.begin(), a.impresorasAviso.end(),
                          b.impresorasAviso.begin(), b.impresorasAviso.end()) &&
               a.comandoZumbador == b.comandoZumbador;
    }
};

// What reading the file gave: the settings (defaults for whatever could not be read) and, when
// something was wrong, the reason in the staff's words.
struct LecturaAjustesAvisos {
    AjustesAvisos ajustes;
    // The file exists but could not be read at all; it is kept as it is.
    bool danado = false;
    QString aviso;
};

// "avisos.ini" in the program folder.
QString RutaAjustesAvisos(const Plataforma& plataforma);

// Reads the file. A file that cannot be read or parsed gives the defaults and danado; a value
// out of range or of the wrong kind gives that setting's default and names it in aviso. Never
// changes the file.
LecturaAjustesAvisos LeerAjustesAvisos(const QString& ruta);

// The file's contents for ajustes, as QSettings writes an INI file.
QByteArray TextoAjustesAvisos(const AjustesAvisos& ajustes);

// Writes the file through the durable writer. A file that could not be read is first moved aside
// (its name followed by ".danado", or ".danado.N" beside earlier ones), never overwritten.
ErrorEjecucion GuardarAjustesAvisos(const QString& ruta, const AjustesAvisos& ajustes);

// The slot list as the file and the settings tab write it ("2,5"), and back. Reading drops
// anything that is not a slot number and repeats.
QString TextoImpresorasAviso(const QList<int>& numeros);
QList<int> LeerImpresorasAviso(const QString& texto, bool* valido = nullptr);
