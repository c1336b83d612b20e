/*
 * Turns the server's command-line arguments into an OpcionesSimulador, checking each value's range
 * as it is read, and holds the Spanish help text. Arguments are read left to right, and an option
 * that takes a value consumes the next argument. A later repeat of an option overwrites the
 * earlier one, and the first bad option stops parsing with its reason in error. Checks that
 * involve several options, the total fault share and the certificate and key pair, run only after
 * the whole list is read.
 */
#include "Opciones.h"

using namespace Qt::StringLiterals;

namespace {

// Accepts only a whole number within [minimo, maximo], both inclusive; on any failure valor is
// left untouched.
bool LeerEntero(const QString& texto, int minimo, int maximo, int& valor) {
    bool ok = false;
    const int v = texto.toInt(&ok);
    if (!ok || v < minimo || v > maximo) {
        return false;
    }
    valor = v;
    return true;
}

bool LeerParte(const QString& texto, double& valor) {
    bool ok = false;
    // texto is copied before replacing because replace works in place. A comma counts as the
    // decimal point, so "0,05" reads as 0.05; values outside [0,1] are refused.
    const double v = QString(texto).replace(u',', u'.').toDouble(&ok);
    if (!ok || v < 0 || v > 1) {
        return false;
    }
    valor = v;
    return true;
}

} // namespace

std::optional<OpcionesSimulador> LeerOpcionesServidor(const QStringList& argumentos,
                                                      QString& error) {
    OpcionesSimulador o;
    // When an option consumes its value, the valor lambda advances i, so the loop's ++i then moves
    // on to the next option name.
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& nombre = argumentos.at(i);
        // Takes the argument after the option; a value-taking option at the end of the list
        // becomes an error instead of reading past it.
        const auto valor = [&](QString& destino) {
            if (i + 1 >= argumentos.size()) {
                error = u"Falta el valor de "_s + nombre + u"."_s;
                return false;
            }
            destino = argumentos.at(++i);
            return true;
        };
        // Scratch text shared by entero and parte, so their error messages can quote the rejected
        // value.
        QString v;
        const auto entero = [&](int minimo, int maximo, int& destino) {
            if (!valor(v)) {
                return false;
            }
            if (!LeerEntero(v, minimo, maximo, destino)) {
                error = u"El valor de %1 debe ser un número entero entre %2 y %3: \"%4\"."_s.arg(
                    nombre, QString::number(minimo), QString::number(maximo), v);
                return false;
            }
            return true;
        };
        const auto parte = [&](double& destino) {
            if (!valor(v)) {
                return false;
            }
            if (!LeerParte(v, destino)) {
                error = u"El valor de %1 debe ser una proporción entre 0 y 1 (por ejemplo "
                        "0.05): \"%2\"."_s.arg(nombre, v);
                return false;
            }
            return true;
        };

        bool ok = true;
        if (nombre == u"--puerto"_s) {
            // Port 0 is accepted; the help describes it as any free port.
            ok = entero(0, 65535, o.puerto);
        } else if (nombre == u"--puerto-https"_s) {
            ok = entero(0, 65535, o.puertoHttps);
        } else if (nombre == u"--certificado"_s) {
            ok = valor(o.certificado);
        } else if (nombre == u"--clave"_s) {
            ok = valor(o.clave);
        } else if (nombre == u"--registro"_s) {
            ok = valor(o.registro);
        } else if (nombre == u"--id"_s) {
            // Parsed through a local int and then copied; the range starting at 1 refuses zero and
            // negative ids.
            int id = 0;
            ok = entero(1, 2147483647, id);
            o.idEstablecimiento = id;
        } else if (nombre == u"--password"_s) {
            ok = valor(o.passwordConfig);
        } else if (nombre == u"--pgprs"_s) {
            ok = valor(o.pgprs);
        } else if (nombre == u"--nombre"_s) {
            ok = valor(o.nombre);
        } else if (nombre == u"--impresora"_s) {
            ok = valor(o.impresoraCliente);
        } else if (nombre == u"--impresora-cocina"_s) {
            ok = valor(o.impresoraCocina);
        } else if (nombre == u"--impresora-barra"_s) {
            ok = valor(o.impresoraBarra);
        } else if (nombre == u"--segundo-escritorio"_s) {
            ok = valor(o.segundoEscritorio);
            // Exactly two commas are needed: "a,b" splits into two parts and fails, while "a,,b"
            // gives three parts and passes with an empty kitchen entry.
            if (ok && o.segundoEscritorio.split(u',').size() != 3) {
                error = u"--segundo-escritorio lleva tres impresoras: cliente,cocina,barra."_s;
                ok = false;
            }
        } else if (nombre == u"--intervalo"_s) {
            // The order-poll interval must be at least 1 ms, while --intervalo-estado below
            // accepts 0.
            ok = entero(1, 3600000, o.intervaloPedidosMs);
        } else if (nombre == u"--intervalo-estado"_s) {
            ok = entero(0, 3600000, o.intervaloEstadoMs);
        } else if (nombre == u"--aceptacion-automatica"_s) {
            // A bare switch: no value is consumed, so i is not advanced and repeating it changes
            // nothing.
            o.aceptacionAutomatica = true;
        } else if (nombre == u"--modo"_s) {
            ok = entero(0, 2, o.modo);
        } else if (nombre == u"--auto"_s) {
            ok = entero(0, 86400, o.autoSegundos);
        } else if (nombre == u"--primero"_s) {
            ok = entero(0, 86400, o.primeroSegundos);
        } else if (nombre == u"--mensaje-cada"_s) {
            ok = entero(0, 100000, o.mensajeCada);
        } else if (nombre == u"--reentrega"_s) {
            ok = entero(0, 86400, o.reentregaSegundos);
        } else if (nombre == u"--semilla"_s) {
            // The int range keeps the seed non-negative, so the conversion to unsigned keeps its
            // value.
            int semilla = 0;
            ok = entero(0, 2147483647, semilla);
            o.semilla = static_cast<unsigned>(semilla);
        } else if (nombre == u"--latencia"_s) {
            // "200" or "100-800" milliseconds
            if ((ok = valor(v))) {
                // "200" splits into one part, so first and last coincide and minimum equals
                // maximum, while "100-800" gives 100 and 800. The maximum uses the just-read
                // minimum as its lower bound, so "800-100" fails. "1-2-3" and "-5" (whose first
                // part is empty) are refused as well.
                const QStringList partes = v.split(u'-');
                ok = partes.size() <= 2 &&
                     LeerEntero(partes.first(), 0, 600000, o.fallos.latenciaMinMs) &&
                     LeerEntero(partes.last(), o.fallos.latenciaMinMs, 600000,
                                o.fallos.latenciaMaxMs);
                if (!ok) {
                    error = u"La latencia se indica en milisegundos, \"200\" o \"100-800\": "
                            "\"%1\"."_s.arg(v);
                }
            }
        } else if (nombre == u"--fallo-502"_s) {
            ok = parte(o.fallos.parte502);
        } else if (nombre == u"--fallo-500"_s) {
            ok = parte(o.fallos.parte500);
        } else if (nombre == u"--fallo-corte"_s) {
            ok = parte(o.fallos.parteCorte);
        } else if (nombre == u"--fallo-cuelgue"_s) {
            ok = parte(o.fallos.parteCuelgue);
        } else if (nombre == u"--fallo-corte-tras"_s) {
            ok = parte(o.fallos.parteCorteTrasProcesar);
        } else if (nombre == u"--fallo-503"_s) {
            ok = parte(o.fallos.parte503);
        } else if (nombre == u"--fallo-504"_s) {
            ok = parte(o.fallos.parte504);
        } else if (nombre == u"--respuestas-sin-fallos"_s) {
            o.fallos.respuestasSinFallos = true;
        } else if (nombre == u"--cuelgue"_s) {
            // Hang length in seconds, 1 to 3600; --fallo-cuelgue only sets how often a hang
            // happens.
            ok = entero(1, 3600, o.fallos.cuelgueSegundos);
        } else {
            error = u"Opción desconocida: "_s + nombre + u". Use --ayuda para ver las opciones."_s;
            ok = false;
        }
        // The first failing option ends parsing, so error holds only its reason.
        if (!ok) {
            return std::nullopt;
        }
    }
    // Each share was checked alone to lie in [0,1]; their sum must fit too, since Fallos::Elegir
    // treats them as consecutive slices of one draw. The 1e-9 margin lets sums such as 0.1+0.2+0.7
    // pass, which floating point may round just above 1.
    if (o.fallos.Suma() > 1.0 + 1e-9) {
        error = u"La suma de las proporciones de fallos no puede pasar de 1."_s;
        return std::nullopt;
    }
    // Both files must be given together; with neither, both strings stay empty and the check
    // passes.
    if (o.certificado.isEmpty() != o.clave.isEmpty()) {
        error = u"Para el punto HTTPS hacen falta a la vez --certificado y --clave."_s;
        return std::nullopt;
    }
    return o;
}

// The help is a raw string literal, so its line breaks and quotes are kept as written. The
// defaults it quotes (port 8081, id 7301, intervals of 5000 ms, re-delivery after 120 s, a 75 s
// hang and the rest) match the initializers in OpcionesSimulador and OpcionesFallos, so changing
// one means changing the other.
QString TextoAyuda() {
    return uR"(Uso: simulador-backend [servir] [opciones]
       simulador-backend ORDEN [--puerto N] [opciones de la orden]

Simula en 127.0.0.1 el servidor de la plataforma Brinzola para un establecimiento de
demostración, con su configuración, su carta y sus pedidos, para probar el programa de
pedidos sin la plataforma real. La dirección que hay que dar al programa es
http://127.0.0.1:PUERTO/api/ (BRINZOLA_URL_HTTP); como dirección HTTPS (BRINZOLA_URL_HTTPS)
sirve https://127.0.0.1:PUERTO/api/: ahí el simulador no habla TLS, la petición falla y el
programa pasa a HTTP, como haría con un HTTPS caído.

Servidor:
  --puerto N               puerto HTTP (8081; 0 = uno libre cualquiera)
  --certificado F --clave F
                           además, un punto HTTPS de verdad con ese certificado PEM
  --puerto-https N         puerto de ese punto HTTPS (0 = uno libre)
  --registro FICHERO       añade una línea por petición (las contraseñas, ocultas)
  --semilla N              pedidos y fallos repetibles

Establecimiento de demostración:
  --id N                   id del establecimiento (7301)
  --password TEXTO         contraseña de configuración (tapas2026)
  --pgprs TEXTO            contraseña de los pedidos (pg-mesón)
  --nombre TEXTO           nombre del establecimiento (Mesón La Brasa)
  --impresora HOST:PUERTO  impresora de tickets ESC/POS (127.0.0.1:9100)
  --impresora-cocina HOST:PUERTO
                           impresora de cocina (por defecto, la misma que la de tickets)
  --impresora-barra CONEXION
                           tercera impresora ESC/POS ("Barra"), de cocina, para todos los
                           productos: HOST:PUERTO o la ruta de un dispositivo
  --intervalo MS           intervalo de consulta de pedidos nuevos (5000)
  --intervalo-estado MS    intervalo de comprobación de pedidos retirados (5000)
  --aceptacion-automatica  sin las claves de aceptación: el programa acepta solo
  --modo N                 0 normal, 1 solo impresión, 2 impresión y mensajes

Pedidos automáticos:
  --auto S                 un pedido nuevo cada S segundos (0 = solo a petición)
  --primero S              el primero, a los S segundos (3)
  --mensaje-cada K         tras cada K pedidos automáticos, un mensaje
  --reentrega S            un pedido sin responder se vuelve a entregar pasados S segundos
                           (120; 0 = nunca)

Fallos (proporción de peticiones, de 0 a 1):
  --latencia MS[-MS]       retraso de cada respuesta
  --segundo-escritorio C,K,B  configuración 2 del mismo establecimiento: sus impresoras de
                           cliente, cocina y barra, y el transporte de control (metcon 1); sus
                           respuestas se cuentan aparte
  --fallo-502 P            página "502 Bad Gateway"
  --fallo-500 P            respuesta {"status":500}
  --fallo-corte P          conexión cortada sin respuesta
  --fallo-cuelgue P        no responde durante --cuelgue S segundos (75) y corta
  --fallo-corte-tras P     atiende la petición (la respuesta queda anotada) y corta la conexión
  --fallo-503 P            página "503 Service Unavailable" sin atender la petición
  --fallo-504 P            atiende la petición y contesta una página "504 Gateway Time-out"
  --respuestas-sin-fallos  las peticiones que cambian datos (respuestas a pedidos y mensajes,
                           cierre, agotados, configuración) no fallan nunca

Órdenes a un simulador en marcha (--puerto N, 8081 por defecto):
  pedido [--tipo domicilio|recoger] [--pago online|efectivo|cambio] [--programado]
         [--promocion] [--comentario TEXTO]      un pedido nuevo
  mensaje [--pedido N | --sin-pedido] [--texto T] [--de US|RE|BZ]
                                                 un mensaje del cliente o de Brinzola
  cancelacion [--pedido N] [--texto T]           el cliente pide cancelar un pedido aceptado
  retirar (--pedido N | --mensaje ID [--respuesta T])
                                                 respondido desde otro puesto
  imprimir-dia [--sesion]                        ordena imprimir el resumen de ventas
  fallos [--activos 1|0]                         activa o detiene los fallos inyectados
  estado-pedido --numero N                       lo que la plataforma sabe de un pedido
  estadisticas                                   pedidos, aceptaciones, tickets y peticiones
  peticiones                                     las últimas peticiones recibidas
  publicar-version --version V --archivo F [--sin-preguntar] [--sin-mensaje] [--silencioso]
                                                 publica una versión nueva del programa: F
                                                 (.exe, el programa; .zip, un instalador) se
                                                 descarga del punto HTTPS

  --ayuda                  esta ayuda
)"_s;
}
