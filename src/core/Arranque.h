#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class Estado;
class Plataforma;

// Start-up decisions that need no window: the start mode, the command line and the rule of the
// periodic configuration refresh.

// Base name of the executable that runs the updater (compared case-sensitively).
inline constexpr auto NombreActualizador = "TRX";
// First command-line word that turns off the automatic update check.
inline constexpr auto PalabraNoActualizar = "noactualizar";

bool EsModoActualizador(const QString& nombreBaseEjecutable);

// Words of the command line split at every single blank, so that two blanks in a row give an
// empty word. An empty line has no words.
QStringList PalabrasLineaComandos(const QString& lineaComandos);

// True when the first word is exactly "noactualizar".
bool PideNoActualizar(const QString& lineaComandos);

// The two updater arguments (first and second word), or an empty list when the line has fewer
// than two words.
QStringList ArgumentosActualizador(const QString& lineaComandos);

// The periodic refresh is due when it never ran or at least intervaloSegundos have passed. A last
// refresh in the future means the clock was put back; waiting for the clock to catch up could
// leave the desk without a refresh for hours, so that counts as due too.
bool RefrescoConfiguracionDebido(const QDateTime& ultimo, const QDateTime& ahora,
                                 qint64 intervaloSegundos);

enum class ResultadoInicio {
    SegundaInstancia, // another instance runs: end silently
    ModoActualizador, // hand over to the updater
    ModoNormal,       // show the main window
};

// Process start, before any window exists: base address, single instance, credentials, start
// mode, command line. leerCredenciales runs only once this process is known to be the only one.
ResultadoInicio InicializarProceso(Estado& estado, Plataforma& plataforma,
                                   const std::function<void()>& leerCredenciales);
