/*
 * Qt Test checks for DialogosQt. It checks the message boxes CrearCaja builds (button sets,
 * default button, icon, title and plain-text body) and the answer each way of closing gives. It
 * also checks the blocking Mostrar and PreguntarSiNo calls and the non-blocking Abrir call with
 * its continuation. Blocking calls run their own event loop, so AlAparecerCaja polls from inside
 * that loop for the application-modal box and then clicks or presses Escape on it. Abrir returns
 * at once, so its tests find the box as a child of the active window and act on it directly.
 */
#include "platform/ui/DialogosQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Registering these enums as metatypes lets them be test-table columns and QFETCH targets.
Q_DECLARE_METATYPE(BotonesDialogo)
Q_DECLARE_METATYPE(IconoDialogo)
Q_DECLARE_METATYPE(RespuestaDialogo)

namespace {

// Maps a button's visible text to the answer a click on it must give. Keys must match the texts
// CrearCaja puts on the buttons, accent included; otherwise value() returns a default-constructed
// answer and the comparison fails.
const QHash<QString, RespuestaDialogo> respuestaDeBoton = {
    {u"Sí"_s, RespuestaDialogo::Si},
    {u"No"_s, RespuestaDialogo::No},
    {u"Aceptar"_s, RespuestaDialogo::Aceptar},
    {u"Cancelar"_s, RespuestaDialogo::Cancelar},
};

// Sorted so the check does not depend on the order the style lays the buttons out. The expected
// lists in botones_data are therefore written sorted, e.g. No before Sí.
QStringList TextosDeBotones(const QMessageBox& caja) {
    QStringList textos;
    for (const QAbstractButton* boton : caja.buttons()) {
        textos.append(boton->text());
    }
    textos.sort();
    return textos;
}

// Returns the first button whose text matches exactly, or nullptr when none does.
QAbstractButton* BotonConTexto(const QMessageBox& caja, const QString& texto) {
    for (QAbstractButton* boton : caja.buttons()) {
        if (boton->text() == texto) {
            return boton;
        }
    }
    return nullptr;
}

// Acts on the modal box as soon as one is up, from inside its event loop.
void AlAparecerCaja(QObject* contexto, std::function<void(QMessageBox&)> accion) {
    // The timer is parented to contexto, so it dies with the test object if no box ever appears.
    // It fires every 20 ms because the blocking call under test does not return until the box
    // closes, and only queued events such as timeouts run inside that nested loop.
    auto* temporizador = new QTimer(contexto);
    QObject::connect(temporizador, &QTimer::timeout, contexto, [temporizador, accion] {
        // Ticks that come before the box is shown find no modal widget, or one that is not a
        // QMessageBox, and wait for the next tick.
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (caja == nullptr) {
            return;
        }
        // Stopped before acting, so the action runs once even if it spins the event loop (keyClick
        // does). deleteLater is used because the timer is still inside its own timeout emission.
        temporizador->stop();
        temporizador->deleteLater();
        accion(*caja);
    });
    temporizador->start(20);
}

} // namespace

class TestDialogos : public QObject {
    Q_OBJECT

private slots:
    void botones_data();
    void botones();
    void iconos_data();
    void iconos();
    void tituloYTexto();
    void mostrarEspera_data();
    void mostrarEspera();
    void padreEsLaVentanaActiva();
    void padreQueDesaparece();
    void abrirNoEspera_data();
    void abrirNoEspera();
    void abrirConContextoQueDesaparece();
    void abrirConPadreQueDesaparece();
};

// Each row gives a button set, its sorted texts, the default button's text and the answer when the
// box is closed without a button. That answer is Cancelar when present, else No, else Aceptar.
void TestDialogos::botones_data() {
    QTest::addColumn<BotonesDialogo>("botones");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QString>("porDefecto");
    QTest::addColumn<RespuestaDialogo>("alCerrar");

    QTest::newRow("aceptar") << BotonesDialogo::Aceptar << QStringList{u"Aceptar"_s} << u"Aceptar"_s
                             << RespuestaDialogo::Aceptar;
    QTest::newRow("aceptar cancelar")
        << BotonesDialogo::AceptarCancelar << QStringList{u"Aceptar"_s, u"Cancelar"_s}
        << u"Aceptar"_s << RespuestaDialogo::Cancelar;
    QTest::newRow("si no") << BotonesDialogo::SiNo << QStringList{u"No"_s, u"Sí"_s} << u"Sí"_s
                           << RespuestaDialogo::No;
    QTest::newRow("si no cancelar")
        << BotonesDialogo::SiNoCancelar << QStringList{u"Cancelar"_s, u"No"_s, u"Sí"_s} << u"Sí"_s
        << RespuestaDialogo::Cancelar;
}

void TestDialogos::botones() {
    QFETCH(BotonesDialogo, botones);
    QFETCH(QStringList, textos);
    QFETCH(QString, porDefecto);
    QFETCH(RespuestaDialogo, alCerrar);

    // A fresh box for each phase, since a box that was clicked or closed already holds an answer.
    const auto crear = [&] {
        return DialogosQt::CrearCaja(u"¿Seguro?"_s, botones, IconoDialogo::Pregunta, QString());
    };
    {
        const auto caja = crear();
        QCOMPARE(TextosDeBotones(*caja), textos);
        QVERIFY(caja->defaultButton() != nullptr);
        QCOMPARE(caja->defaultButton()->text(), porDefecto);
    }
    // Clicks every button in turn on its own box, so a SiNoCancelar row makes three boxes and
    // three clicks, and checks each text-to-answer pair from respuestaDeBoton. The boxes are never
    // shown for this.
    for (const QString& texto : textos) {
        const auto caja = crear();
        QAbstractButton* boton = BotonConTexto(*caja, texto);
        QVERIFY(boton != nullptr);
        boton->click();
        QCOMPARE(DialogosQt::Respuesta(*caja), respuestaDeBoton.value(texto));
    }
    {
        const auto caja = crear();
        caja->show();
        // The box is shown and exposed before Escape is sent. QTRY_VERIFY then spins the event
        // loop until the box hides, in case hiding follows the key through queued events.
        QVERIFY(QTest::qWaitForWindowExposed(caja.get()));
        QTest::keyClick(caja.get(), Qt::Key_Escape);
        QTRY_VERIFY(!caja->isVisible());
        QCOMPARE(DialogosQt::Respuesta(*caja), alCerrar);
    }
    {
        // The title bar's close button.
        const auto caja = crear();
        caja->show();
        QVERIFY(QTest::qWaitForWindowExposed(caja.get()));
        // close() is what the title bar's close button triggers; the box is hidden by the time it
        // returns, so no QTRY is needed.
        caja->close();
        QVERIFY(!caja->isVisible());
        QCOMPARE(DialogosQt::Respuesta(*caja), alCerrar);
    }
}

// Each answer icon must map to the matching standard QMessageBox icon; Exclamacion becomes Warning
// and Error becomes Critical.
void TestDialogos::iconos_data() {
    QTest::addColumn<IconoDialogo>("icono");
    QTest::addColumn<QMessageBox::Icon>("esperado");

    QTest::newRow("ninguno") << IconoDialogo::Ninguno << QMessageBox::NoIcon;
    QTest::newRow("informacion") << IconoDialogo::Informacion << QMessageBox::Information;
    QTest::newRow("exclamacion") << IconoDialogo::Exclamacion << QMessageBox::Warning;
    QTest::newRow("error") << IconoDialogo::Error << QMessageBox::Critical;
    QTest::newRow("pregunta") << IconoDialogo::Pregunta << QMessageBox::Question;
}

void TestDialogos::iconos() {
    QFETCH(IconoDialogo, icono);
    QFETCH(QMessageBox::Icon, esperado);
    const auto caja = DialogosQt::CrearCaja(u"texto"_s, BotonesDialogo::Aceptar, icono, QString());
    QCOMPARE(caja->icon(), esperado);
}

void TestDialogos::tituloYTexto() {
    // The text mixes tag-like markup, an ampersand, angle brackets and a backslash, so any
    // rich-text interpretation would change what the label shows.
    const QString texto = u"Error <b>70</b> & más: C:\\<ruta>"_s;
    const auto sinTitulo =
        DialogosQt::CrearCaja(texto, BotonesDialogo::Aceptar, IconoDialogo::Error, QString());
    // An empty title argument falls back to the program's own name.
    QCOMPARE(sinTitulo->windowTitle(), u"BrinzolaPedidos"_s);
    QCOMPARE(sinTitulo->text(), texto);
    // Shown as written, not as markup.
    const auto* etiqueta = sinTitulo->findChild<QLabel*>(u"qt_msgbox_label"_s);
    QVERIFY(etiqueta != nullptr);
    QCOMPARE(etiqueta->textFormat(), Qt::PlainText);

    const auto conTitulo = DialogosQt::CrearCaja(texto, BotonesDialogo::Aceptar,
                                                 IconoDialogo::Error, u"Actualización"_s);
    QCOMPARE(conTitulo->windowTitle(), u"Actualización"_s);
}

void TestDialogos::mostrarEspera_data() {
    QTest::addColumn<BotonesDialogo>("botones");
    QTest::addColumn<QString>("pulsar"); // empty: the Escape key
    QTest::addColumn<RespuestaDialogo>("esperada");

    // Each row gives the buttons, the text to click (empty means Escape) and the answer Mostrar
    // must return. Escape gives No on SiNo and Aceptar when Aceptar is the only button.
    QTest::newRow("si") << BotonesDialogo::SiNo << u"Sí"_s << RespuestaDialogo::Si;
    QTest::newRow("escape en si no") << BotonesDialogo::SiNo << QString() << RespuestaDialogo::No;
    QTest::newRow("cancelar") << BotonesDialogo::SiNoCancelar << u"Cancelar"_s
                              << RespuestaDialogo::Cancelar;
    QTest::newRow("escape en aceptar")
        << BotonesDialogo::Aceptar << QString() << RespuestaDialogo::Aceptar;
}

void TestDialogos::mostrarEspera() {
    QFETCH(BotonesDialogo, botones);
    QFETCH(QString, pulsar);
    QFETCH(RespuestaDialogo, esperada);

    DialogosQt dialogos;
    QString titulo;
    QString texto;
    bool modal = false;
    // Captures locals by reference. It runs only while Mostrar is blocked, when they are alive,
    // and records how the box looked before answering it.
    AlAparecerCaja(this, [&](QMessageBox& caja) {
        titulo = caja.windowTitle();
        texto = caja.text();
        // Mostrar must block the whole application, unlike Abrir, which is modal to one window.
        modal = caja.windowModality() == Qt::ApplicationModal;
        if (pulsar.isEmpty()) {
            QTest::keyClick(&caja, Qt::Key_Escape);
        } else if (QAbstractButton* boton = BotonConTexto(caja, pulsar)) {
            boton->click();
        }
    });
    const RespuestaDialogo respuesta =
        dialogos.Mostrar(u"¿Está seguro?"_s, botones, IconoDialogo::Pregunta);
    QCOMPARE(respuesta, esperada);
    QCOMPARE(titulo, u"BrinzolaPedidos"_s);
    QCOMPARE(texto, u"¿Está seguro?"_s);
    QVERIFY(modal);
    // Once Mostrar returns, no modal box remains open.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestDialogos::padreEsLaVentanaActiva() {
    QWidget ventana;
    ventana.show();
    ventana.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));

    DialogosQt dialogos;
    QWidget* padre = nullptr;
    // Records the box's parent, then answers Sí so PreguntarSiNo returns true. This shows a
    // blocking question is parented to the active window.
    AlAparecerCaja(this, [&](QMessageBox& caja) {
        padre = caja.parentWidget();
        BotonConTexto(caja, u"Sí"_s)->click();
    });
    QVERIFY(dialogos.PreguntarSiNo(u"¿Continuar?"_s));
    QCOMPARE(padre, &ventana);
}

void TestDialogos::padreQueDesaparece() {
    // A QPointer lets the test see the window was deleted from inside the timer's action.
    QPointer<QWidget> ventana = new QWidget;
    ventana->show();
    ventana->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ventana));

    // The window is unloaded while the question waits: that closes the question.
    DialogosQt dialogos;
    // Deleting the active window, the box's parent, destroys the box while Mostrar waits on it.
    // Mostrar must then give Cancelar, the close answer for SiNoCancelar.
    AlAparecerCaja(this, [&](QMessageBox&) { delete ventana.data(); });
    QCOMPARE(
        dialogos.Mostrar(u"¿Continuar?"_s, BotonesDialogo::SiNoCancelar, IconoDialogo::Pregunta),
        RespuestaDialogo::Cancelar);
    QVERIFY(ventana.isNull());
}

void TestDialogos::abrirNoEspera_data() {
    QTest::addColumn<BotonesDialogo>("botones");
    QTest::addColumn<QString>("pulsado"); // empty: Escape
    QTest::addColumn<RespuestaDialogo>("respuesta");

    // Each row gives the buttons, the text to click (empty means Escape) and the one answer the
    // continuation must receive.
    QTest::newRow("Sí") << BotonesDialogo::SiNo << u"Sí"_s << RespuestaDialogo::Si;
    QTest::newRow("No") << BotonesDialogo::SiNo << u"No"_s << RespuestaDialogo::No;
    QTest::newRow("Escape on a question")
        << BotonesDialogo::SiNo << QString() << RespuestaDialogo::No;
    QTest::newRow("Aceptar") << BotonesDialogo::Aceptar << u"Aceptar"_s
                             << RespuestaDialogo::Aceptar;
    QTest::newRow("Escape with Cancelar")
        << BotonesDialogo::SiNoCancelar << QString() << RespuestaDialogo::Cancelar;
}

// The open box returns at once, is modal to the active window only, and answers once, from the
// button's click, with the button pressed.
void TestDialogos::abrirNoEspera() {
    QFETCH(BotonesDialogo, botones);
    QFETCH(QString, pulsado);
    QFETCH(RespuestaDialogo, respuesta);
    QWidget ventana;
    ventana.show();
    // setActiveWindow makes the window active at once, without waiting for the window manager, so
    // Abrir parents its box to it and findChild can locate it.
    QApplication::setActiveWindow(&ventana);
    QObject contexto;
    QList<RespuestaDialogo> respuestas;

    DialogosQt dialogos;
    // The continuation appends rather than assigns, so a second call would show up as a longer
    // list.
    dialogos.Abrir(u"¿Seguir?"_s, botones, IconoDialogo::Pregunta, QString(), &contexto,
                   [&](RespuestaDialogo r) { respuestas.append(r); });

    QPointer<QMessageBox> caja = ventana.findChild<QMessageBox*>();
    QVERIFY(caja);
    QVERIFY(caja->isVisible());
    // WindowModal here, where Mostrar's box was ApplicationModal.
    QCOMPARE(caja->windowModality(), Qt::WindowModal);
    QCOMPARE(caja->text(), u"¿Seguir?"_s);
    QVERIFY(respuestas.isEmpty());
    if (pulsado.isEmpty()) {
        QTest::keyClick(caja, Qt::Key_Escape);
    } else {
        QAbstractButton* boton = BotonConTexto(*caja, pulsado);
        QVERIFY(boton);
        boton->click();
    }
    // The answer arrives during the click or key press itself, before the box is gone.
    QCOMPARE(respuestas, QList<RespuestaDialogo>{respuesta});
    // The box removes itself later through the event loop; the size check afterwards proves that
    // removal did not run the continuation a second time.
    QTRY_VERIFY(caja.isNull());
    QCOMPARE(respuestas.size(), 1);
}

// The owner of the continuation went while the box was open: nothing runs.
void TestDialogos::abrirConContextoQueDesaparece() {
    QWidget ventana;
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    // Held in a unique_ptr so it can be destroyed in the middle of the test while the box stays
    // open.
    auto contexto = std::make_unique<QObject>();
    int llamadas = 0;

    DialogosQt dialogos;
    dialogos.Abrir(u"Aviso"_s, BotonesDialogo::Aceptar, IconoDialogo::Informacion, QString(),
                   contexto.get(), [&](RespuestaDialogo) { ++llamadas; });
    QPointer<QMessageBox> caja = ventana.findChild<QMessageBox*>();
    QVERIFY(caja);
    // The context goes before the click, so the click must not reach the continuation.
    contexto.reset();
    BotonConTexto(*caja, u"Aceptar"_s)->click();
    QTRY_VERIFY(caja.isNull());
    QCOMPARE(llamadas, 0);
}

// The window the box belongs to is unloaded while it is open: the box goes with it and answers as
// closing it does, from the event loop rather than from inside the window's destruction.
void TestDialogos::abrirConPadreQueDesaparece() {
    auto* ventana = new QWidget;
    ventana->show();
    QApplication::setActiveWindow(ventana);
    QList<RespuestaDialogo> respuestas;

    DialogosQt dialogos;
    dialogos.Abrir(u"¿Seguir?"_s, BotonesDialogo::SiNoCancelar, IconoDialogo::Pregunta, QString(),
                   nullptr, [&](RespuestaDialogo r) { respuestas.append(r); });
    QVERIFY(ventana->findChild<QMessageBox*>());
    // Deleting the window takes the box with it. The answer is not given during that deletion,
    // since the list is still empty right after it. It arrives as Cancelar once QTRY_COMPARE spins
    // the event loop.
    delete ventana;
    QVERIFY(respuestas.isEmpty());
    QTRY_COMPARE(respuestas, QList<RespuestaDialogo>{RespuestaDialogo::Cancelar});
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestDialogos)
#include "tst_dialogos.moc"
