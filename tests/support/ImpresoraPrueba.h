#pragma once

// Printers for end-to-end tests, on real ports: a network ESC/POS printer on loopback, a port
// that refuses every connection, and a device that never takes a byte (a FIFO nobody reads, so
// every write waits for the port's whole time limit, as with a printer that is off).

#include "printing/DecodificadorESCPOS.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// The job without the desk's status questions (DLE EOT n), which a printer answers and never
// prints.
inline QByteArray SinConsultasEstado(const QByteArray& bytes) {
    QByteArray trabajo;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 16 && i + 2 < bytes.size() && bytes[i + 1] == 4) {
            i += 2;
            continue;
        }
        trabajo.append(bytes[i]);
    }
    return trabajo;
}

// An ESC/POS printer on the network that never answers status. Like a printer on port 9100 it
// reads every connection to its end, on a thread of its own, and then closes it; every
// connection is one print job, and one that only asked for status is none.
class ImpresoraTcp {
public:
    ImpresoraTcp() {
        escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(escucha, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion);
        socklen_t largo = sizeof direccion;
        ::getsockname(escucha, reinterpret_cast<sockaddr*>(&direccion), &largo);
        puerto = ntohs(direccion.sin_port);
        ::listen(escucha, 16);
        hilo = std::thread([this] { Atender(); });
    }
    ~ImpresoraTcp() {
        fin = true;
        hilo.join();
        for (const Recibida& c : conexiones) {
            if (c.fd >= 0) {
                ::close(c.fd);
            }
        }
        ::close(escucha);
    }
    ImpresoraTcp(const ImpresoraTcp&) = delete;
    ImpresoraTcp& operator=(const ImpresoraTcp&) = delete;

    QString Conexion() const { return QStringLiteral("127.0.0.1:") + QString::number(puerto); }

    // Every job received so far, decoded, in the order of its connections. Waits a moment for a
    // connection already on its way and for those still open; use it inside QTRY_* when tickets
    // are sent by the print queue.
    QStringList Trabajos() {
        QStringList trabajos;
        for (const QByteArray& recibidos : Conexiones()) {
            const QByteArray bytes = SinConsultasEstado(recibidos);
            if (!bytes.isEmpty()) {
                trabajos.append(DecodificarESCPOS(bytes));
            }
        }
        return trabajos;
    }
    // The bytes of every connection that has ended, status questions included, waiting as
    // Trabajos does.
    QList<QByteArray> Conexiones() {
        const QDeadlineTimer plazo(5000);
        QDeadlineTimer calma(100);
        while (!plazo.hasExpired() && !calma.hasExpired()) {
            if (Ocupada()) {
                calma.setRemainingTime(100);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::lock_guard cerrojo(mutex);
        QList<QByteArray> terminadas;
        for (const Recibida& c : conexiones) {
            if (c.fd < 0) {
                terminadas.append(c.bytes);
            }
        }
        return terminadas;
    }
    quint16 Puerto() const { return puerto; }

private:
    struct Recibida {
        int fd = -1; // -1 once the job is complete
        QByteArray bytes;
    };

    bool Ocupada() {
        const std::lock_guard cerrojo(mutex);
        pollfd p{escucha, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            return true;
        }
        return std::any_of(conexiones.cbegin(), conexiones.cend(),
                           [](const Recibida& c) { return c.fd >= 0; });
    }

    void Atender() {
        while (!fin) {
            std::vector<pollfd> esperas{{escucha, POLLIN, 0}};
            {
                const std::lock_guard cerrojo(mutex);
                for (const Recibida& c : conexiones) {
                    if (c.fd >= 0) {
                        esperas.push_back({c.fd, POLLIN, 0});
                    }
                }
            }
            if (::poll(esperas.data(), esperas.size(), 20) <= 0) {
                continue;
            }
            const std::lock_guard cerrojo(mutex);
            if (esperas[0].revents != 0) {
                const int c = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (c >= 0) {
                    conexiones.push_back({c, {}});
                }
            }
            for (Recibida& c : conexiones) {
                const auto espera = std::find_if(esperas.cbegin() + 1, esperas.cend(),
                                                 [&](const pollfd& p) { return p.fd == c.fd; });
                if (c.fd < 0 || espera == esperas.cend() || espera->revents == 0) {
                    continue;
                }
                char trozo[4096];
                const ssize_t n = ::read(c.fd, trozo, sizeof trozo);
                if (n > 0) {
                    c.bytes.append(trozo, n);
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    ::close(c.fd);
                    c.fd = -1;
                }
            }
        }
    }

    int escucha = -1;
    quint16 puerto = 0;
    std::atomic<bool> fin{false};
    std::mutex mutex;
    std::vector<Recibida> conexiones;
    std::thread hilo;
};

// "127.0.0.1:<port>" of a port nothing listens on: every job is refused at once.
inline QString ConexionRechazada() {
    QTcpServer libre;
    libre.listen(QHostAddress::LocalHost);
    const quint16 puerto = libre.serverPort();
    libre.close();
    return QStringLiteral("127.0.0.1:") + QString::number(puerto);
}

// A printer device that never answers: a FIFO without a reader.
class ImpresoraColgada {
public:
    ImpresoraColgada() : ruta(carpeta.filePath(QStringLiteral("impresora-colgada"))) {
        ::mkfifo(QFile::encodeName(ruta).constData(), 0600);
    }
    QString Conexion() const { return ruta; }

private:
    QTemporaryDir carpeta;
    QString ruta;
};
