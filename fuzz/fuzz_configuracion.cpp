// A configuration download as the desk converts it: the general keys, the rejection reasons and
// the printer table, then the printers' command strings as a ticket would send them.
#include "ComunFuzz.h"

#include "core/CargarConfigImpresoras.h"
#include "core/ConfigGeneral.h"
#include "core/ConversionConfig.h"
#include "core/Json.h"
#include "core/TextoURL.h"
#include "printing/FlujoESCPOS.h"

using namespace Qt::StringLiterals;

namespace {

// Any conversion error, whichever reader returned it, must carry a description and a printer index
// from 0 up to TablaImpresoras::NumeroSlots inclusive.
void ComprobarError(const std::optional<ErrorConversion>& error) {
    if (error) {
        COMPROBAR(!error->Descripcion().isEmpty());
        COMPROBAR(error->impresora >= 0 && error->impresora <= TablaImpresoras::NumeroSlots);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    // The body is repaired from UTF-8 before parsing, as the desk does. A failed parse or a root
    // that is not an object ends the run with nothing to check.
    const std::unique_ptr<ValorJSON> raiz = ParsearJSON(CorregirUTF8(TextoRecibido(datos, tamano)));
    if (!raiz || !raiz->EsObjeto()) {
        return 0;
    }

    ConfigGeneral config;
    // Each general key is read on its own into one shared config, so a failed key must report
    // under its own name. Afterwards modo and intensidadparpadeo must lie in their ranges,
    // whatever was read.
    for (const QString& clave : ClavesConfigGeneral()) {
        const std::optional<ErrorConversion> error = LeerClaveConfigGeneral(*raiz, clave, config);
        ComprobarError(error);
        if (error) {
            COMPROBAR(error->clave == clave);
        }
    }
    COMPROBAR(config.modo >= 0 && config.modo <= 2);
    COMPROBAR(config.intensidadparpadeo >= 0 && config.intensidadparpadeo <= 254);

    // The list starts with a known entry so a refused reading can be seen to leave it untouched. A
    // successful reading must still leave it non-empty.
    QStringList motivos{u"previo"_s};
    const std::optional<ErrorConversion> errorMotivos = LeerMotivosRechazo(*raiz, motivos);
    ComprobarError(errorMotivos);
    COMPROBAR(!motivos.isEmpty());
    if (errorMotivos) {
        COMPROBAR(motivos == QStringList{u"previo"_s});
    }
    bool agotados = false;
    ComprobarError(LeerActualizarAgotados(*raiz, agotados));

    // The check and the loader see the same "configimpresoras" item. When the check refuses it,
    // the loader must refuse too and leave the table equal to a default one.
    const std::optional<ErrorConversion> errorTabla = ComprobarConfigImpresoras(*raiz);
    ComprobarError(errorTabla);
    TablaImpresoras tabla;
    const std::optional<ErrorConversion> errorCarga =
        CargarConfigImpresoras(raiz->Item(u"configimpresoras"_s), tabla);
    ComprobarError(errorCarga);
    if (errorTabla) {
        // Anything but an array is refused without touching the table.
        COMPROBAR(errorCarga.has_value());
        COMPROBAR(tabla == TablaImpresoras{});
    }
    // Whatever the loader accepted goes through the command conversion into one buffer, as a
    // ticket would send it. The results are discarded, so only a crash or an abort counts here.
    for (const ClassConfigImpresora& impresora : tabla) {
        QByteArray bytes;
        for (const QString* comando :
             {&impresora.EPComInicializar, &impresora.EPComDobleAltoActivar,
              &impresora.EPComDobleAltoDesact, &impresora.EPComSubirYCotarPapel,
              &impresora.EPComConfigCaracteres, &impresora.EPComSubirLineas,
              &impresora.EPComExtrasFin}) {
            (void)BytesDeComando(*comando, &bytes);
        }
        (void)ColumnasEfectivas(impresora.EPNumColumnas, impresora.EPComDobleAltoActivar, true);
    }
    return 0;
}
