#include "Ordenes.h"

#include "Texto.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// One row of the subcommand table: the word typed, the admin path segment it posts to, and the
// options it accepts.
struct Orden {
    const char16_t* nombre;
    const char* operacion;
    // Options with a value, and flags, that the order takes: "--opcion" -> admin query key.
    QList<std::pair<QString, QString>> conValor;
    QList<std::pair<QString, QString>> banderas;
};

// Built once, on the first call, as a function-local static, so the pointers Buscar returns into
// it stay valid for the rest of the program.
const QList<Orden>& Ordenes() {
    static const QList<Orden> lista = {
        {u"pedido",
         "pedido",
         {{u"--tipo"_s, u"tipo"_s}, {u"--pago"_s, u"pago"_s}, {u"--comentario"_s, u"comentario"_s}},
         {{u"--programado"_s, u"programado"_s}, {u"--promocion"_s, u"promocion"_s}}},
        {u"mensaje",
         "mensaje",
         {{u"--pedido"_s, u"pedido"_s}, {u"--texto"_s, u"texto"_s}, {u"--de"_s, u"de"_s}},
         {{u"--sin-pedido"_s, u"sinpedido"_s}}},
        {u"cancelacion",
         "cancelacion",
         {{u"--pedido"_s, u"pedido"_s}, {u"--texto"_s, u"texto"_s}},
         {}},
        {u"retirar",
         "retirar",
         {{u"--pedido"_s, u"pedido"_s},
          {u"--mensaje"_s, u"mensaje"_s},
          {u"--respuesta"_s, u"respuesta"_s}},
         {}},
        {u"imprimir-dia", "imprimir-dia", {}, {{u"--sesion"_s, u"sesion"_s}}},
        {u"estado-pedido", "estado-pedido", {{u"--numero"_s, u"numero"_s}}, {}},
        {u"fallos", "fallos", {{u"--activos"_s, u"activos"_s}}, {}},
        {u"estadisticas", "estadisticas", {}, {}},
        {u"peticiones", "peticiones", {}, {}},
        {u"publicar-version",
         "publicar-version",
         {{u"--version"_s, u"version"_s}, {u"--archivo"_s, u"archivo"_s}},
         {{u"--sin-preguntar"_s, u"sinpreguntar"_s},
          {u"--sin-mensaje"_s, u"sinmensaje"_s},
          {u"--silencioso"_s, u"silencioso"_s}}},
    };
    return lista;
}

// Linear search by exact, case-sensitive match on the subcommand word; returns nullptr when no row
// matches.
const Orden* Buscar(const QString& palabra) {
    for (const Orden& o : Ordenes()) {
        if (palabra == QStringView(o.nombre)) {
            return &o;
        }
    }
    return nullptr;
}

// Appends clave=valor, putting '&' only between pairs: starting from "" with tipo/recoger gives
// "tipo=recoger", then pago/online gives "tipo=recoger&pago=online". The value is appended as
// given, and callers pass either CodificarParaConsulta output or the literal "1".
void AnadirPar(std::string& consulta, const QString& clave, const std::string& valor) {
    if (!consulta.empty()) {
        consulta += '&';
    }
    consulta += Utf8(clave);
    consulta += '=';
    consulta += valor;
}

// Prefixes the program name and writes to stderr, which keeps stdout for results.
void Error(const QString& texto) {
    std::fprintf(stderr, "simulador-backend: %s\n", texto.toUtf8().constData());
}

} // namespace

bool EsOrden(const QString& palabra) {
    return Buscar(palabra) != nullptr;
}

int EjecutarOrden(const QString& nombre, const QStringList& argumentos) {
    const Orden* orden = Buscar(nombre);
    // Default port when --puerto is absent; --puerto may appear anywhere among the arguments and
    // is accepted by every subcommand.
    int puerto = 8081;
    std::string consulta;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        bool conocida = false;
        // --puerto is recognised only when a value follows it; as the last argument it falls
        // through to the table checks and is reported as an unknown option.
        if (a == u"--puerto"_s && i + 1 < argumentos.size()) {
            bool ok = false;
            puerto = argumentos.at(++i).toInt(&ok);
            // A non-number, zero, a negative value or anything above 65535 ends the run with exit
            // code 2 before any connection is tried.
            if (!ok || puerto <= 0 || puerto > 65535) {
                Error(u"El puerto debe ser un número entre 1 y 65535."_s);
                return 2;
            }
            continue;
        }
        // An argument that matches a valued option consumes the following argument; if no argument
        // follows, the run ends with exit code 2.
        for (const auto& [opcion, clave] : orden->conValor) {
            if (a == opcion) {
                if (i + 1 >= argumentos.size()) {
                    Error(u"Falta el valor de "_s + a + u"."_s);
                    return 2;
                }
                QString valor = argumentos.at(++i);
                // The simulator may run from another folder.
                if (clave == u"archivo"_s) {
                    valor = QFileInfo(valor).absoluteFilePath();
                }
                AnadirPar(consulta, clave, CodificarParaConsulta(valor));
                conocida = true;
            }
        }
        // Flags consume no argument and each sends key=1, which the server's Si helper reads as
        // true.
        for (const auto& [opcion, clave] : orden->banderas) {
            if (a == opcion) {
                AnadirPar(consulta, clave, "1");
                conocida = true;
            }
        }
        // Anything not matched by --puerto, a valued option or a flag stops the run with exit code
        // 2, so the server never receives a partial request.
        if (!conocida) {
            Error(u"Opción desconocida para "_s + nombre + u": "_s + a +
                  u". Use --ayuda para ver las opciones."_s);
            return 2;
        }
    }

    // Connects only to loopback; 5 s to connect and 10 s to read bound how long a stalled
    // simulator can hold the command.
    httplib::Client cliente("127.0.0.1", puerto);
    cliente.set_connection_timeout(5);
    cliente.set_read_timeout(10);
    const std::string ruta = std::string("/admin/") + orden->operacion;
    // The query travels as the form-encoded body, which is empty for subcommands given no options.
    const auto resultado = cliente.Post(ruta, consulta, "application/x-www-form-urlencoded");
    // No result means there was no HTTP exchange at all, for example a refused or timed-out
    // connection, and this is reported as no simulator listening, with exit code 1.
    if (!resultado) {
        Error(u"No hay ningún simulador escuchando en 127.0.0.1:%1."_s.arg(puerto));
        return 1;
    }
    // A body that is not a JSON object yields an empty object, so the field checks below all fall
    // through.
    const QJsonObject respuesta =
        QJsonDocument::fromJson(QByteArray::fromStdString(resultado->body)).object();
    if (resultado->status != 200) {
        // Prints the server's "error" field when it is present and the raw body otherwise, then
        // exits with 1.
        Error(respuesta.value(u"error").toString(QString::fromStdString(resultado->body)));
        return 1;
    }
    // The shape of the reply picks the message. numero counts only for pedido, so another reply
    // holding a numero field falls through to the later cases. id, retirado, url and orden follow
    // in that order, and any other reply is printed as indented JSON.
    if (respuesta.contains(u"numero"_s) && orden->operacion == std::string("pedido")) {
        std::printf("Pedido %d creado.\n", respuesta.value(u"numero").toInt());
    } else if (respuesta.contains(u"id"_s)) {
        std::printf("Mensaje %d creado.\n", respuesta.value(u"id").toInt());
    } else if (respuesta.contains(u"retirado"_s)) {
        std::printf("Retirado: la plataforma lo da por respondido desde otro puesto.\n");
    } else if (respuesta.contains(u"url"_s)) {
        std::printf("Versión %s publicada en %s\n",
                    respuesta.value(u"version").toString().toUtf8().constData(),
                    respuesta.value(u"url").toString().toUtf8().constData());
        if (respuesta.contains(u"aviso"_s)) {
            std::printf("%s\n", respuesta.value(u"aviso").toString().toUtf8().constData());
        }
    } else if (respuesta.contains(u"orden"_s)) {
        std::printf("Orden de imprimir el resumen de ventas enviada.\n");
    } else {
        std::printf("%s\n", QJsonDocument(respuesta).toJson(QJsonDocument::Indented).constData());
    }
    return 0;
}
