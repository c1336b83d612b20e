#include "app/Aplicacion.h"
#include "core/ui/Logotipo.h"
#include "platform/PlataformaLinux.h"
#include "platform/ui/IdiomaEspannol.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    // A second instance of this installation ends here, silently, before Qt starts (and may print
    // warnings about the session) and before config.txt is read.
    PlataformaLinux plataforma;
    if (!plataforma.AdquirirInstanciaUnica()) {
        return 0;
    }

    QApplication aplicacion(argc, argv);
    QCoreApplication::setApplicationName(u"BrinzolaPedidos"_s);
    ConfigurarIdiomaEspannol(aplicacion);
    QApplication::setWindowIcon(IconoPrograma());

    Aplicacion programa(aplicacion, plataforma);
    return programa.Ejecutar();
}
