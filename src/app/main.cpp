#include "app/Aplicacion.h"
#include "core/ui/Logotipo.h"
#include "platform/PlataformaLinux.h"
#include "platform/ui/IdiomaEspannol.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <sys/prctl.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// The desk holds passwords and customers' data in memory: a crash must not leave them in a core
// file, and other processes of the same user must not read them through ptrace or /proc.
void SinVolcadosDeMemoria() {
    const rlimit ninguno{0, 0};
    if (::setrlimit(RLIMIT_CORE, &ninguno) != 0) {
        QTextStream(stderr) << "No se ha podido desactivar el volcado de memoria (RLIMIT_CORE)"
                            << Qt::endl;
    }
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        QTextStream(stderr) << "No se ha podido desactivar el volcado de memoria (PR_SET_DUMPABLE)"
                            << Qt::endl;
    }
}

// Says why this start ends. The box closes itself: nobody may be at the counter to click it.
int Rechazar(int argc, char* argv[], const QString& motivo) {
    QTextStream(stderr) << motivo << Qt::endl;
    QApplication aplicacion(argc, argv);
    QMessageBox caja(QMessageBox::Information, u"BrinzolaPedidos"_s, motivo, QMessageBox::Ok);
    caja.setTextFormat(Qt::PlainText);
    QTimer::singleShot(60000, &caja, &QMessageBox::accept);
    caja.exec();
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    SinVolcadosDeMemoria();

    // Before config.txt is read: a second instance of this installation ends here, saying so.
    PlataformaLinux plataforma;
    if (!plataforma.AdquirirInstanciaUnica()) {
        return Rechazar(argc, argv, plataforma.MotivoInstanciaUnica());
    }

    QApplication aplicacion(argc, argv);
    QCoreApplication::setApplicationName(u"BrinzolaPedidos"_s);
    ConfigurarIdiomaEspannol(aplicacion);
    QApplication::setWindowIcon(IconoPrograma());

    Aplicacion programa(aplicacion, plataforma);
    return programa.Ejecutar();
}
