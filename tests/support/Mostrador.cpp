/*
 * Helpers for end-to-end desk tests: picking the fake backend's requests by path, reading a file,
 * writing a saved login, and building a Mostrador.
 */
#include "support/Mostrador.h"

#include <QFile>

using namespace Qt::StringLiterals;

QList<BackendFalso::Peticion> PeticionesA(const BackendFalso& backend, const QString& ruta) {
    QList<BackendFalso::Peticion> elegidas;
    for (const BackendFalso::Peticion& p : backend.Peticiones()) {
        if (p.ruta == ruta) {
            elegidas.append(p);
        }
    }
    return elegidas;
}

// An unreadable or missing file gives an empty array, the same as an empty file.
QByteArray LeerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

void GuardarLogin(const PlataformaPrueba& plataforma, qint32 id, const QString& password,
                  qint16 noIniciar) {
    Credenciales c;
    c.idEstablecimiento = id;
    c.passwordCodificada = CodificarPassword(password, plataforma.ClaveConfig());
    c.noIniciarConSistema = noIniciar;
    c.numconfig = 2;
    // QVERIFY only returns from this helper, so a caller must check QTest::currentTestFailed() to
    // stop.
    QVERIFY(!GuardarCredenciales(c, plataforma).HayError());
}

Mostrador::Mostrador(const CarpetaProgramaTemporal& carpeta, const QString& urlHttps,
                     const QString& urlHttp)
    : ServiciosPrueba(carpeta, urlHttps, urlHttp), comandos(mezclador), reproductor(mezclador) {
    // Credentials are read into estado before Escritorio is built from it.
    LeerCredenciales(estado, plataforma);
    escritorio =
        std::make_unique<Escritorio>(estado, servicios, cliente, comandos, reproductor, puerto);
}
