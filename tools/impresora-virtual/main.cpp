// impresora-virtual: an ESC/POS printer that prints on text files. See README.md.

#include "DecodificadorImpresora.h"
#include "EstadoImpresoraVirtual.h"
#include "SalidaTickets.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A job larger than this is no ticket: the connection is dropped.
constexpr qint64 MaximoTrabajo = 32 * 1024 * 1024;

// Printed as is by --ayuda; it describes every option and the visible marks in the tickets, so it
// has to follow any change to them.
const char16_t Ayuda[] = uR"(Uso: impresora-virtual [opciones]

Impresora ESC/POS de pruebas: recibe los bytes de los tickets por TCP en 127.0.0.1
(o los lee de un archivo) y escribe cada ticket como texto UTF-8 legible, con marcas
visibles para las órdenes de la impresora:
  [INICIO] ESC @     [TABLA n] ESC t n     [GRANDE] / [NORMAL] ESC ! n, GS ! n
  [AVANCE n] ESC d n     [CORTE] GS V     [1b] otros bytes de control, en hexadecimal
Cada corte termina un ticket; cada conexión TCP es un trabajo.

Opciones:
  --puerto N      escucha en 127.0.0.1:N (9100 si no se indica; 0 elige uno libre).
                  Al empezar escribe en la salida de errores "Escuchando en 127.0.0.1:N".
  --archivo RUTA  lee los bytes de RUTA ("-" para la entrada estándar) y termina.
  --carpeta DIR   guarda cada ticket en DIR/ticket-0001.txt, ticket-0002.txt, ...
                  (la carpeta se crea si falta; la numeración sigue a la que haya).
  --sin-eco       con --carpeta, no escribe los tickets en la salida estándar.
  --tabla N       tabla de caracteres al encender y tras ESC @ (0, PC437, si no se indica).
                  Tablas conocidas: 0 PC437, 2 PC850, 3 PC860, 4 PC863, 5 PC865,
                  16 WPC1252, 17 PC866, 18 PC852, 19 PC858.
  --apagada P     tras cada trabajo, con probabilidad P (de 0 a 1), la impresora se apaga:
                  deja de escuchar y las conexiones se rechazan durante --apagada-ms.
                  Cada apagado se anuncia en la salida de errores con "Apagada".
  --apagada-ms N  duración de cada apagado en milisegundos (1000).
  --estado E      estado al empezar (normal si no se indica). Responde al estado en tiempo
                  real (DLE EOT 1, 2 y 4) como una impresora. Mientras funciona, una línea en
                  la entrada estándar cambia el estado: normal, poco-papel, sin-papel,
                  tapa-abierta, desconectada (los trabajos esperan en su memoria y salen al
                  volver a normal) o sorda (no acepta conexiones ni lee nada). SIGUSR1 alterna
                  entre normal y sin-papel; SIGUSR2 entre normal y sorda.
  --ayuda         muestra este texto.
)";

// These defaults are what a run without options uses: port 9100, no folder, echo on, table 0,
// never switched off, 1000 ms per switch-off, normal state.
struct Opciones {
    quint16 puerto = 9100;
    QString archivo;
    QString carpeta;
    bool eco = true;
    int tabla = 0;
    double apagada = 0;
    int apagadaMs = 1000;
    EstadoImpresoraVirtual::Modo estado = EstadoImpresoraVirtual::Modo::Normal;
};

// Every diagnostic and the "Escuchando" and "Apagada" announcements go to standard error, leaving
// standard output to the ticket echo.
void Error(const QString& texto) {
    std::fputs(qPrintable(texto + u'\n'), stderr);
}

// Accepts only a whole number inside [minimo, maximo]; "12a", an empty text or 70000 as a port all
// give nullopt.
std::optional<int> Entero(const QString& texto, int minimo, int maximo) {
    bool valido = false;
    const int valor = texto.toInt(&valido);
    if (!valido || valor < minimo || valor > maximo) {
        return std::nullopt;
    }
    return valor;
}

// Exit status in *salida when the program must end here.
std::optional<Opciones> LeerOpciones(const QStringList& argumentos, int* salida) {
    Opciones opciones;
    bool sinEco = false;
    // Index 0 is the program name. Options may come in any order, and a repeated option keeps its
    // last value.
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& opcion = argumentos.at(i);
        if (opcion == u"--ayuda"_s) {
            std::fputs(qPrintable(QString::fromUtf16(Ayuda)), stdout);
            *salida = 0;
            return std::nullopt;
        }
        // --sin-eco is only recorded here; it is checked against --carpeta after every option is
        // read, so its position does not matter.
        if (opcion == u"--sin-eco"_s) {
            sinEco = true;
            continue;
        }
        // Each of these options takes the next argument as its value whatever it looks like, so
        // "--carpeta --sin-eco" uses "--sin-eco" as the folder.
        const bool conValor = opcion == u"--puerto"_s || opcion == u"--archivo"_s ||
                              opcion == u"--carpeta"_s || opcion == u"--tabla"_s ||
                              opcion == u"--apagada"_s || opcion == u"--apagada-ms"_s ||
                              opcion == u"--estado"_s;
        if (!conValor) {
            Error(u"Opción desconocida: "_s + opcion + u". Use --ayuda para ver las opciones."_s);
            *salida = 2;
            return std::nullopt;
        }
        // An option that needs a value cannot be the last argument.
        if (i + 1 >= argumentos.size()) {
            Error(u"Falta el valor de "_s + opcion + u'.');
            *salida = 2;
            return std::nullopt;
        }
        const QString valor = argumentos.at(++i);
        if (opcion == u"--puerto"_s) {
            const std::optional<int> puerto = Entero(valor, 0, 65535);
            if (!puerto) {
                Error(u"El puerto debe ser un número de 0 a 65535: "_s + valor);
                *salida = 2;
                return std::nullopt;
            }
            opciones.puerto = static_cast<quint16>(*puerto);
        } else if (opcion == u"--tabla"_s) {
            const std::optional<int> tabla = Entero(valor, 0, 255);
            if (!tabla) {
                Error(u"La tabla debe ser un número de 0 a 255: "_s + valor);
                *salida = 2;
                return std::nullopt;
            }
            opciones.tabla = *tabla;
        } else if (opcion == u"--apagada"_s) {
            bool valida = false;
            // A decimal comma is accepted as well: "0,25" reads as 0.25.
            const double parte = QString(valor).replace(u',', u'.').toDouble(&valida);
            if (!valida || parte < 0 || parte > 1) {
                Error(u"La probabilidad de --apagada debe estar entre 0 y 1: "_s + valor);
                *salida = 2;
                return std::nullopt;
            }
            opciones.apagada = parte;
        } else if (opcion == u"--apagada-ms"_s) {
            const std::optional<int> ms = Entero(valor, 1, 3600000);
            if (!ms) {
                Error(u"--apagada-ms debe ser un número de 1 a 3600000: "_s + valor);
                *salida = 2;
                return std::nullopt;
            }
            opciones.apagadaMs = *ms;
        } else if (opcion == u"--estado"_s) {
            const auto modo = EstadoImpresoraVirtual::LeerModo(valor);
            if (!modo) {
                Error(u"Estado desconocido: "_s + valor +
                      u". Estados: normal, poco-papel, sin-papel, tapa-abierta, desconectada, "
                      u"sorda."_s);
                *salida = 2;
                return std::nullopt;
            }
            opciones.estado = *modo;
        } else if (opcion == u"--archivo"_s) {
            opciones.archivo = valor;
        } else {
            opciones.carpeta = valor;
        }
    }
    // Without a folder and without echo, a ticket would be written nowhere, so this pairing is
    // refused with status 2.
    if (sinEco && opciones.carpeta.isEmpty()) {
        Error(u"--sin-eco necesita --carpeta: los tickets no irían a ninguna parte."_s);
        *salida = 2;
        return std::nullopt;
    }
    opciones.eco = !sinEco;
    return opciones;
}

// Every ticket of the job is delivered even after one fails; the result is false if any delivery
// failed.
bool Imprimir(const DecodificadorImpresora& decodificador, SalidaTickets& salida,
              const QByteArray& trabajo) {
    bool bien = true;
    for (const QString& ticket : decodificador.Tickets(trabajo)) {
        QString error;
        if (!salida.Entregar(ticket, &error)) {
            Error(error);
            bien = false;
        }
    }
    return bien;
}

// One-shot mode: the whole file, or standard input with "-", is a single job, and the exit status
// is 0 only if every ticket was delivered.
int LeerArchivo(const Opciones& opciones, const DecodificadorImpresora& decodificador,
                SalidaTickets& salida) {
    QFile archivo;
    const bool abierto = opciones.archivo == u"-"_s ? archivo.open(stdin, QIODevice::ReadOnly)
                                                    : (archivo.setFileName(opciones.archivo),
                                                       archivo.open(QIODevice::ReadOnly));
    if (!abierto) {
        Error(u"No se puede leer "_s + opciones.archivo + u": "_s + archivo.errorString());
        return 1;
    }
    // Reading one byte past the limit tells an oversize input apart from one exactly at the limit.
    const QByteArray bytes = archivo.read(MaximoTrabajo + 1);
    if (bytes.size() > MaximoTrabajo) {
        Error(u"El archivo "_s + opciones.archivo + u" es demasiado grande para un trabajo."_s);
        return 1;
    }
    return Imprimir(decodificador, salida, bytes) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int salidaOpciones = 0;
    const std::optional<Opciones> opciones = LeerOpciones(app.arguments(), &salidaOpciones);
    if (!opciones) {
        return salidaOpciones;
    }
    const DecodificadorImpresora decodificador(opciones->tabla);
    SalidaTickets salida(opciones->carpeta, opciones->eco);
    QString error;
    // The folder is checked and numbering resumed before either mode starts, so a bad folder fails
    // before any byte is read.
    if (!salida.Preparar(&error)) {
        Error(error);
        return 1;
    }
    if (!opciones->archivo.isEmpty()) {
        return LeerArchivo(*opciones, decodificador, salida);
    }

    // Loopback only: a test printer is no service for the network.
    QTcpServer servidor;
    if (!servidor.listen(QHostAddress::LocalHost, opciones->puerto)) {
        Error(u"No se puede escuchar en 127.0.0.1:"_s + QString::number(opciones->puerto) +
              u": "_s + servidor.errorString());
        return 1;
    }
    // With --puerto 0 the system picks the port; this is the real one, which is announced and
    // reused on every restart after a switch-off.
    const quint16 puerto = servidor.serverPort();
    // A printer switched off refuses connections, which the sender sees at once: unlike bytes
    // dropped after the kernel took them, a failure every sender can tell from a printed job.
    const auto quizaApagar = [&] {
        // Nothing happens when the probability is 0, when the printer is already off, or when the
        // draw falls at or above it; with --apagada 0.25 about one job in four switches it off.
        if (opciones->apagada <= 0 || !servidor.isListening() ||
            QRandomGenerator::global()->generateDouble() >= opciones->apagada) {
            return;
        }
        // Closing stops new connections only; the ones already open keep running.
        servidor.close();
        Error(u"Apagada durante "_s + QString::number(opciones->apagadaMs) + u" ms"_s);
        // The timer is parented to the server, so it never fires after the server is gone, and it
        // listens again on the resolved port, not on a possible 0.
        QTimer::singleShot(opciones->apagadaMs, &servidor, [&servidor, puerto] {
            if (!servidor.listen(QHostAddress::LocalHost, puerto)) {
                Error(u"No se puede volver a escuchar en 127.0.0.1:"_s + QString::number(puerto) +
                      u": "_s + servidor.errorString());
                // A printer that cannot come back ends the program with status 1 instead of
                // staying silent.
                QCoreApplication::exit(1);
            }
        });
    };
    // Jobs from the network print through the same Imprimir as file mode, so their tickets are
    // numbered and echoed the same way.
    EstadoImpresoraVirtual estado(
        servidor, [&](const QByteArray& trabajo) { Imprimir(decodificador, salida, trabajo); });
    // One signal can stand for several pending connections, so all of them are taken in a loop.
    QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [&] {
        while (QTcpSocket* conexion = servidor.nextPendingConnection()) {
            // A heap buffer shared by both handlers of this connection; only the disconnected
            // handler frees it, since that is where every connection ends.
            auto* trabajo = new QByteArray;
            QObject::connect(conexion, &QTcpSocket::readyRead, conexion, [=, &estado] {
                // Recibir answers and strips the status questions, and only what remains is added
                // to the job.
                trabajo->append(estado.Recibir(*conexion, conexion->readAll()));
                if (trabajo->size() > MaximoTrabajo) {
                    Error(u"Trabajo de más de 32 MiB: se cierra la conexión sin imprimirlo."_s);
                    // Clearing first means the disconnected handler, which still runs for this
                    // connection, hands over nothing to print and skips the switch-off draw.
                    trabajo->clear();
                    conexion->abort();
                }
            });
            // One connection is one job: it prints when the sender closes.
            QObject::connect(conexion, &QTcpSocket::disconnected, conexion, [&, conexion, trabajo] {
                // fin is true here, so bytes held back for an incomplete question are released to
                // the job now.
                trabajo->append(estado.Recibir(*conexion, conexion->readAll(), true));
                // A connection that only asked for the status is no job.
                const bool vacio = trabajo->isEmpty();
                estado.Trabajo(*trabajo);
                delete trabajo;
                // deleteLater, not delete, because this code runs inside a signal of the socket
                // itself.
                conexion->deleteLater();
                if (!vacio) {
                    quizaApagar();
                }
            });
        }
    });
    // Commands on standard input and the signals are listened for from the start, whatever the
    // initial state.
    estado.EscucharOrdenes();
    // Normal is already the state's default, so Poner is called only for another initial state.
    if (opciones->estado != EstadoImpresoraVirtual::Modo::Normal) {
        estado.Poner(opciones->estado);
    }
    // Printed only after listening succeeds, so whatever reads standard error knows the port is
    // ready.
    Error(u"Escuchando en 127.0.0.1:"_s + QString::number(puerto));
    return app.exec();
}
