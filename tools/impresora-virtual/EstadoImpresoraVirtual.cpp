/*
 * Holds the virtual printer's mode and acts on it: answers DLE EOT status questions, prints jobs
 * or keeps them while the mode cannot print, and changes mode from standard input lines or from
 * SIGUSR1 and SIGUSR2. Recibir separates each connection's bytes into job bytes and questions,
 * keeping a cut question per connection until its next bytes arrive. Trabajo then prints the job
 * or stores it, and Poner releases stored jobs once the mode can print again. Commands and signals
 * have no effect until EscucharOrdenes is called; a signal handler only writes one byte to a pipe,
 * which the event loop reads.
 */
#include "EstadoImpresoraVirtual.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// ASCII DLE and EOT, which open the ESC/POS real-time status question DLE EOT n.
constexpr char Dle = 16;
constexpr char Eot = 4;

// The answer bytes, bit by bit as the ESC/POS command reference lays them out: bits 1 and 4
// always set, 0 and 7 always clear.
constexpr quint8 Fijo = 0x12;
constexpr quint8 FueraDeLinea = 0x08;     // n = 1, bit 3
constexpr quint8 TapaAbierta = 0x04;      // n = 2, bit 2
constexpr quint8 ParadaSinPapel = 0x20;   // n = 2, bit 5
constexpr quint8 PapelCasiAgotado = 0x0C; // n = 4, bits 2 and 3
constexpr quint8 PapelAgotado = 0x60;     // n = 4, bits 5 and 6

// Read end at 0, write end at 1; both stay -1 until EscucharOrdenes creates the pipe.
int tuberiaSenales[2] = {-1, -1};

// Only writes one byte, as write is async-signal-safe: '1' for SIGUSR1 and '2' for any other
// signal. The pipe is non-blocking, so with a full pipe the byte is lost instead of blocking the
// handler.
void AlRecibirSenal(int senal) {
    const char c = senal == SIGUSR1 ? '1' : '2';
    [[maybe_unused]] const ssize_t escrito = ::write(tuberiaSenales[1], &c, 1);
}

// A deaf printer still prints what it had taken before it stopped reading.
bool PuedeImprimir(EstadoImpresoraVirtual::Modo modo) {
    // SinPapel, TapaAbierta and Desconectada keep jobs in memory instead.
    return modo == EstadoImpresoraVirtual::Modo::Normal ||
           modo == EstadoImpresoraVirtual::Modo::PocoPapel ||
           modo == EstadoImpresoraVirtual::Modo::Sorda;
}

} // namespace

EstadoImpresoraVirtual::EstadoImpresoraVirtual(QTcpServer& servidor,
                                               std::function<void(const QByteArray&)> imprimir,
                                               QObject* parent)
    : QObject(parent), servidor_(servidor), imprimir_(std::move(imprimir)) {}

EstadoImpresoraVirtual::~EstadoImpresoraVirtual() = default;

// Leading and trailing spaces and case are ignored: " Sin-Papel\n" gives SinPapel; any other text
// gives nullopt.
std::optional<EstadoImpresoraVirtual::Modo> EstadoImpresoraVirtual::LeerModo(const QString& texto) {
    for (const Modo modo : {Modo::Normal, Modo::PocoPapel, Modo::SinPapel, Modo::TapaAbierta,
                            Modo::Desconectada, Modo::Sorda}) {
        if (texto.trimmed().compare(Nombre(modo), Qt::CaseInsensitive) == 0) {
            return modo;
        }
    }
    return std::nullopt;
}

QString EstadoImpresoraVirtual::Nombre(Modo modo) {
    switch (modo) {
    case Modo::Normal:
        return u"normal"_s;
    case Modo::PocoPapel:
        return u"poco-papel"_s;
    case Modo::SinPapel:
        return u"sin-papel"_s;
    case Modo::TapaAbierta:
        return u"tapa-abierta"_s;
    case Modo::Desconectada:
        return u"desconectada"_s;
    case Modo::Sorda:
        return u"sorda"_s;
    }
    // Reached only for a value outside the enumeration, which gets an empty name.
    return {};
}

void EstadoImpresoraVirtual::Poner(Modo modo) {
    modo_ = modo;
    std::fputs(qPrintable(u"Estado: "_s + Nombre(modo) + u'\n'), stderr);
    // Flushed so the change shows at once when stderr is piped.
    std::fflush(stderr);
    if (modo == Modo::Sorda) {
        // Returns before stored jobs are released, so they wait for the next mode set through
        // Poner that can print.
        servidor_.pauseAccepting();
        return;
    }
    servidor_.resumeAccepting();
    if (PuedeImprimir(modo)) {
        // What waited in its memory comes out first, in the order it came.
        const QList<QByteArray> pendientes = std::exchange(enMemoria_, {});
        for (const QByteArray& trabajo : pendientes) {
            imprimir_(trabajo);
        }
    }
}

// Starts from the fixed bits and adds those of the mode: n 2 with the lid open gives 0x16, n 4
// with no paper gives 0x7E, and any n other than 1, 2 or 4 gives 0x12.
quint8 EstadoImpresoraVirtual::Respuesta(int n) const {
    quint8 byte = Fijo;
    const bool parada =
        modo_ == Modo::SinPapel || modo_ == Modo::TapaAbierta || modo_ == Modo::Desconectada;
    switch (n) {
    case 1:
        byte |= parada ? FueraDeLinea : 0;
        break;
    case 2:
        byte |= modo_ == Modo::TapaAbierta ? TapaAbierta : 0;
        byte |= modo_ == Modo::SinPapel ? ParadaSinPapel : 0;
        break;
    case 4:
        byte |= modo_ == Modo::PocoPapel ? PapelCasiAgotado : 0;
        byte |= modo_ == Modo::SinPapel ? (PapelAgotado | PapelCasiAgotado) : 0;
        break;
    default:
        break;
    }
    return byte;
}

QByteArray EstadoImpresoraVirtual::Recibir(QTcpSocket& conexion, const QByteArray& datos,
                                           bool fin) {
    // Connected once, the first time a connection is seen; the empty entry inserted below keeps
    // the key so it is not connected again, and the entry is dropped when the socket is destroyed.
    if (!restos_.contains(&conexion)) {
        connect(&conexion, &QObject::destroyed, this,
                [this, puntero = &conexion] { restos_.remove(puntero); });
    }
    // Bytes kept from the last read go first.
    QByteArray entrada = restos_.take(&conexion) + datos;
    restos_.insert(&conexion, {});
    QByteArray trabajo;
    QByteArray respuestas;
    qsizetype i = 0;
    while (i < entrada.size()) {
        if (entrada[i] != Dle) {
            trabajo.append(entrada[i++]);
            continue;
        }
        // DLE among the last two bytes with more to come: for "AB" followed by DLE EOT, those two
        // bytes are kept and "AB" goes to the job. With fin set they are taken as job bytes
        // instead.
        if (i + 2 >= entrada.size() && !fin) {
            // A question cut by the network: completed by the next bytes.
            restos_[&conexion] = entrada.mid(i);
            break;
        }
        // A deaf printer sends nothing back but the three question bytes are still removed from
        // the job.
        if (i + 2 < entrada.size() && entrada[i + 1] == Eot) {
            if (modo_ != Modo::Sorda) {
                respuestas.append(static_cast<char>(Respuesta(entrada[i + 2])));
            }
            i += 3;
            continue;
        }
        // A DLE not followed by EOT is ordinary job data.
        trabajo.append(entrada[i++]);
    }
    if (!respuestas.isEmpty()) {
        // The answers to every question in this read are written together.
        conexion.write(respuestas);
        conexion.flush();
    }
    return trabajo;
}

// Prints the job when the mode allows it, otherwise keeps it in order for Poner.
void EstadoImpresoraVirtual::Trabajo(const QByteArray& trabajo) {
    if (trabajo.isEmpty()) {
        return; // a connection that only asked how the printer is
    }
    if (PuedeImprimir(modo_)) {
        imprimir_(trabajo);
    } else {
        enMemoria_.append(trabajo);
    }
}

// Blank lines are ignored; a known mode name is set, and anything else is reported on stderr with
// the list of commands.
void EstadoImpresoraVirtual::Orden(const QString& linea) {
    if (linea.trimmed().isEmpty()) {
        return;
    }
    if (const std::optional<Modo> modo = LeerModo(linea)) {
        Poner(*modo);
        return;
    }
    std::fputs(qPrintable(u"Orden desconocida: "_s + linea.trimmed() +
                          u". Órdenes: normal, poco-papel, sin-papel, tapa-abierta, "
                          u"desconectada, sorda.\n"_s),
               stderr);
}

void EstadoImpresoraVirtual::EscucharOrdenes() {
    // Reads up to 256 bytes at a time and keeps any unfinished line: "sorda\nnor" runs "sorda" and
    // keeps "nor" until its newline comes.
    entrada_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(entrada_, &QSocketNotifier::activated, this, [this] {
        char trozo[256];
        const ssize_t n = ::read(STDIN_FILENO, trozo, sizeof trozo);
        if (n <= 0) {
            entrada_->setEnabled(false); // no more commands: the printer goes on
            return;
        }
        lineaEntrada_.append(trozo, n);
        qsizetype fin = 0;
        while ((fin = lineaEntrada_.indexOf('\n')) >= 0) {
            Orden(QString::fromUtf8(lineaEntrada_.left(fin)));
            lineaEntrada_.remove(0, fin + 1);
        }
    });
    // If the pipe cannot be created, the signals are not handled, while commands from standard
    // input still work.
    if (::pipe2(tuberiaSenales, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    senales_ = new QSocketNotifier(tuberiaSenales[0], QSocketNotifier::Read, this);
    connect(senales_, &QSocketNotifier::activated, this, [this] {
        char c = 0;
        // The pipe is non-blocking, so this reads until it is empty, and each signal in one
        // wake-up is applied in turn.
        while (::read(tuberiaSenales[0], &c, 1) == 1) {
            // Each signal toggles its mode: SIGUSR1 twice goes Normal, SinPapel, Normal; from
            // Sorda, SIGUSR1 goes to SinPapel.
            const Modo otro = c == '1' ? Modo::SinPapel : Modo::Sorda;
            Poner(modo_ == otro ? Modo::Normal : otro);
        }
    });
    struct sigaction accion {};
    accion.sa_handler = AlRecibirSenal;
    sigemptyset(&accion.sa_mask);
    // SA_RESTART resumes system calls interrupted by the signal instead of making them fail with
    // EINTR.
    accion.sa_flags = SA_RESTART;
    // Installed only after the pipe exists, so the handler never writes to -1.
    sigaction(SIGUSR1, &accion, nullptr);
    sigaction(SIGUSR2, &accion, nullptr);
}
