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

// An ESC/POS printer on the network: every connection is one print job.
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
            trabajos.append(DecodificarESCPOS(bytes));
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
