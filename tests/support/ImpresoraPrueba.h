#pragma once

// Printers for end-to-end tests, on real ports: a network ESC/POS printer on loopback, a port
// that refuses every connection, and a device that never takes a byte (a FIFO nobody reads, so
// every write waits for the port's whole time limit, as with a printer that is off).

#include "printing/DecodificadorESCPOS.h"

#include <QDir>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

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

// An ESC/POS printer on the network that never answers status: every connection is one print
// job; a connection that only asked for status is none.
class ImpresoraTcp {
public:
    ImpresoraTcp() { servidor.listen(QHostAddress::LocalHost); }

    QString Conexion() const {
        return QStringLiteral("127.0.0.1:") + QString::number(servidor.serverPort());
    }

    // Every job received so far, decoded, in order. Waits a moment for a connection already on
    // its way; use it inside QTRY_* when tickets are sent by the print queue.
    QStringList Trabajos() {
        while (servidor.hasPendingConnections() || servidor.waitForNewConnection(100)) {
            std::unique_ptr<QTcpSocket> conexion(servidor.nextPendingConnection());
            QByteArray bytes;
            while (conexion->waitForReadyRead(2000)) {
                bytes += conexion->readAll();
            }
            bytes += conexion->readAll();
            bytes = SinConsultasEstado(bytes);
            if (!bytes.isEmpty()) {
                trabajos.append(DecodificarESCPOS(bytes));
            }
        }
        return trabajos;
    }

private:
    QTcpServer servidor;
    QStringList trabajos;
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
