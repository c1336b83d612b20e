// The alert melody: which file, which back end, what the information line and the menu entry
// show, and what is actually heard through SDL's disk audio driver.

#include "core/Estado.h"
#include "platform/AudioSDL.h"
#include "sound/ListaMelodias.h"
#include "sound/Melodia.h"
#include "sound/SalidaDiscoPrueba.h"
#include "support/CarpetaPrograma.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps every command; hands it on to a real back end when there is one, otherwise answers
// with respuesta.
class RegistroComandos final : public InterpreteComandosAudio {
public:
    // The recorder does not own real. When real is null, it answers with respuesta.
    explicit RegistroComandos(InterpreteComandosAudio* real = nullptr) : real(real) {}
    // The command is recorded before it is forwarded, so commands that fail still appear in the
    // list.
    ErrorEjecucion EnviarComando(const QString& comando) override {
        comandos.append(comando);
        return real != nullptr ? real->EnviarComando(comando) : respuesta;
    }
    QStringList comandos;
    // The tests rely on a default-constructed ErrorEjecucion meaning success. Setting a failure
    // here makes every command fail.
    ErrorEjecucion respuesta;

private:
    InterpreteComandosAudio* real;
};

// A player that keeps every call and plays until told to stop (or until a test says it ended).
class RegistroReproductor final : public ReproductorAudio {
public:
    // Each call is recorded with a fixed prefix, so a test can compare the whole sequence with an
    // exact list.
    void PonerURL(const QString& url) override {
        operaciones.append(u"URL "_s + url);
        this->url = url;
    }
    QString URL() const override { return url; }
    void PonerVolumen(int volumen) override {
        operaciones.append(u"Volumen "_s + QString::number(volumen));
        this->volumen = volumen;
    }
    int Volumen() const override { return volumen; }
    // A failing respuesta leaves the recorder not playing, just as a real failed start would.
    ErrorEjecucion Reproducir() override {
        operaciones.append(u"Reproducir"_s);
        sonando = !respuesta.HayError();
        return respuesta;
    }
    void Detener() override {
        operaciones.append(u"Detener"_s);
        sonando = false;
    }
    bool Reproduciendo() const override { return sonando; }
    QString TextoEstado() const override { return sonando ? u"Reproduciendo"_s : u"Detenido"_s; }

    QStringList operaciones;
    QString url;
    // -1 shows that PonerVolumen was never called.
    int volumen = -1;
    // This is public so a test can mark the melody as ended, which is what a real player reads
    // once a melody finishes.
    bool sonando = false;
    ErrorEjecucion respuesta;
};

// Gathers the first argument of every signal the spy caught, in the order they were emitted, as
// text.
QStringList Textos(const QSignalSpy& spy) {
    QStringList textos;
    for (const QList<QVariant>& senal : spy) {
        textos.append(senal.at(0).toString());
    }
    return textos;
}

// A program folder, the state, and a melody wired either to recorders or, with real = true,
// to the SDL back ends (behind a command recorder, so a test also sees what was asked).
struct Banco {
    // Without real, comandosSDL stays null, so RegistroComandos answers on its own and Melodia
    // gets the recording player.
    explicit Banco(bool real = false) {
        if (real) {
            salida = std::make_unique<SalidaDiscoPrueba>();
            mezclador = std::make_unique<MezcladorSDL>();
            comandosSDL = std::make_unique<ComandosAudioSDL>(*mezclador);
            reproductorSDL = std::make_unique<ReproductorAudioSDL>(*mezclador);
        }
        // The static_cast gives both branches of the conditional the same type, ReproductorAudio&.
        // Otherwise the SDL player and the recorder would not fit in one expression.
        comandos = std::make_unique<RegistroComandos>(comandosSDL.get());
        melodia = std::make_unique<Melodia>(
            estado, plataforma, *comandos,
            reproductorSDL ? static_cast<ReproductorAudio&>(*reproductorSDL) : reproductor);
        // The spies are created after Melodia, so they only catch signals caused by the test's own
        // calls.
        info = std::make_unique<QSignalSpy>(&estado, &Estado::InfoCambiada);
        menu = std::make_unique<QSignalSpy>(melodia.get(), &Melodia::TextoMenuMusica);
        habilitado = std::make_unique<QSignalSpy>(melodia.get(), &Melodia::MenuMusicaHabilitado);
    }

    QString Ruta(const QString& nombre) const { return carpeta.Ruta() + u'/' + nombre; }
    // This copies a file shipped next to the executable into the temporary program folder.
    // QFile::copy does not overwrite, so copying twice to the same name fails.
    bool Copiar(const QString& enviada, const QString& nombre) const {
        return QFile::copy(CarpetaEjecutable() + u'/' + enviada, Ruta(nombre));
    }
    QStringList Info() const { return Textos(*info); }
    QStringList Menu() const { return Textos(*menu); }
    // Only the info line, the menu caption and the commands are cleared. The enabled-menu spy and
    // the player's operations are kept.
    void Olvidar() {
        info->clear();
        menu->clear();
        comandos->comandos.clear();
    }

    // Members are built in declaration order: carpeta comes before plataforma, which uses it, and
    // estado comes before melodia. They are destroyed in reverse order, so the spies and melodia
    // go first, RegistroComandos goes before the SDL back end it points to, and those back ends go
    // before the mixer and the output.
    CarpetaProgramaTemporal carpeta;
    PlataformaPrueba plataforma{carpeta};
    Estado estado{u"https://localhost/api/"_s, u"http://localhost/api/"_s};
    std::unique_ptr<SalidaDiscoPrueba> salida;
    std::unique_ptr<MezcladorSDL> mezclador;
    std::unique_ptr<ComandosAudioSDL> comandosSDL;
    std::unique_ptr<ReproductorAudioSDL> reproductorSDL;
    std::unique_ptr<RegistroComandos> comandos;
    RegistroReproductor reproductor;
    std::unique_ptr<Melodia> melodia;
    std::unique_ptr<QSignalSpy> info;
    std::unique_ptr<QSignalSpy> menu;
    std::unique_ptr<QSignalSpy> habilitado;
};

} // namespace

class TestMelodia : public QObject {
    Q_OBJECT

private slots:
    // The columns are the configured name, the audio mode (0 commands, 1 player) and the file
    // expected in the program folder. A lowercase extension anywhere in the name is accepted,
    // while uppercase, none, folders, paths and hidden names fall back to the default.
    void resolverMelodia_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("esperado");
        const QString predeterminada = MelodiaPredeterminada();
        QTest::newRow("mp3 presente") << u"campanas.mp3"_s << 0 << u"campanas.mp3"_s;
        QTest::newRow("wav presente, reproductor") << u"flauta.wav"_s << 1 << u"flauta.wav"_s;
        QTest::newRow("no está en la carpeta") << u"otra.mp3"_s << 0 << predeterminada;
        QTest::newRow("no está, reproductor") << u"otra.wav"_s << 1 << predeterminada;
        QTest::newRow("extensión en mayúsculas") << u"grande.MP3"_s << 0 << predeterminada;
        QTest::newRow("sin extensión") << u"sin_extension"_s << 0 << predeterminada;
        QTest::newRow("vacío") << QString() << 0 << predeterminada;
        QTest::newRow("extensión en medio") << u"notas.mp3.txt"_s << 0 << u"notas.mp3.txt"_s;
        QTest::newRow("carpeta con ese nombre") << u"carpeta.mp3"_s << 0 << predeterminada;
        // The name comes from the backend: only a file of the program folder, however named.
        QTest::newRow("ruta con ..") << u"sub/../campanas.mp3"_s << 0 << predeterminada;
        QTest::newRow("ruta absoluta") << u"/etc/campanas.mp3"_s << 0 << predeterminada;
        QTest::newRow("subcarpeta") << u"sub/campanas.mp3"_s << 1 << predeterminada;
        QTest::newRow("barra invertida") << u"sub\\campanas.mp3"_s << 0 << predeterminada;
        QTest::newRow("archivo oculto") << u".oculta.mp3"_s << 0 << predeterminada;
    }
    void resolverMelodia() {
        QFETCH(QString, nombre);
        QFETCH(int, tipo);
        QFETCH(QString, esperado);
        Banco banco;
        // Opening with WriteOnly creates these as empty files. Only their names matter here.
        for (const QString& archivo : {u"campanas.mp3"_s, u"flauta.wav"_s, u"grande.MP3"_s,
                                       u"sin_extension"_s, u"notas.mp3.txt"_s}) {
            QFile f(banco.Ruta(archivo));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // This is a folder with an acceptable-looking name. The "carpeta con ese nombre" row must
        // still fall back.
        QVERIFY(QDir(banco.carpeta.Ruta()).mkdir(u"carpeta.mp3"_s));
        // Real files behind every refused name, so that only the name refuses them.
        QVERIFY(QDir(banco.carpeta.Ruta()).mkpath(u"sub"_s));
        for (const QString& archivo :
             {u"sub/campanas.mp3"_s, u"sub\\campanas.mp3"_s, u".oculta.mp3"_s}) {
            QFile f(banco.Ruta(archivo));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        banco.estado.ConfigGeneral.melodiapednuevo = nombre;
        banco.estado.ConfigGeneral.tiporeproaudio = qint16(tipo);

        // The free function and Melodia::Resolver must agree on the result for every row.
        QCOMPARE(ResolverMelodia(banco.estado.ConfigGeneral, banco.plataforma),
                 banco.Ruta(esperado));
        banco.melodia->Resolver();
        QCOMPARE(banco.melodia->Ruta(), banco.Ruta(esperado));
    }

    // Only mode 1 uses the player. Any other value, such as 2, falls back to commands.
    void reproducirYDetenerSegunElModo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("conReproductor");
        QTest::newRow("órdenes") << 0 << false;
        QTest::newRow("reproductor") << 1 << true;
        QTest::newRow("otro valor: órdenes") << 2 << false;
    }
    void reproducirYDetenerSegunElModo() {
        QFETCH(int, tipo);
        QFETCH(bool, conReproductor);
        Banco banco;
        banco.estado.ConfigGeneral.tiporeproaudio = qint16(tipo);
        // volumenmelodiawmp only reaches the player. It is set before the URL and the play, giving
        // "Volumen 40".
        banco.estado.ConfigGeneral.volumenmelodiawmp = 40;
        const QString ruta = banco.Ruta(MelodiaPredeterminada());

        // Preparar enables the music menu entry once when alerts are allowed to sound.
        banco.melodia->Preparar();
        QCOMPARE(banco.habilitado->size(), 1);
        QCOMPARE(banco.habilitado->at(0).at(0).toBool(), true);
        banco.melodia->ReproducirMelodia();
        banco.melodia->DetenerMelodia();

        if (conReproductor) {
            QCOMPARE(banco.comandos->comandos, QStringList());
            QCOMPARE(banco.reproductor.operaciones, QStringList({u"Volumen 40"_s, u"URL "_s + ruta,
                                                                 u"Reproducir"_s, u"Detener"_s}));
        } else {
            QCOMPARE(banco.comandos->comandos, QStringList({u"Play "_s + ruta, u"Stop "_s + ruta}));
            QCOMPARE(banco.reproductor.operaciones, QStringList()); // volume left alone too
        }
        // Both play and stop clear the information line. The menu caption flips to "Parar Música"
        // and then back again.
        QCOMPARE(banco.Info(), QStringList({QString(), QString()}));
        QCOMPARE(banco.Menu(), QStringList({u"Parar Música"_s, u"Reproducir Música"_s}));
    }

    void cancelarsonidoNoHaceNada_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("órdenes") << 0;
        QTest::newRow("reproductor") << 1;
    }
    void cancelarsonidoNoHaceNada() {
        QFETCH(int, tipo);
        Banco banco;
        // With cancelarsonido, the menu entry is disabled and play, keep-alive and stop do
        // nothing. Only Reproducir and Detener are checked, so Preparar may still pass a volume or
        // URL to the player.
        banco.estado.ConfigGeneral.cancelarsonido = true;
        banco.estado.ConfigGeneral.tiporeproaudio = qint16(tipo);
        banco.melodia->Preparar();
        QCOMPARE(banco.habilitado->size(), 1);
        QCOMPARE(banco.habilitado->at(0).at(0).toBool(), false);

        banco.melodia->ReproducirMelodia();
        banco.melodia->MantenerAlerta();
        banco.melodia->DetenerMelodia();
        QCOMPARE(banco.comandos->comandos, QStringList());
        QVERIFY(!banco.reproductor.operaciones.contains(u"Reproducir"_s));
        QVERIFY(!banco.reproductor.operaciones.contains(u"Detener"_s));
        QCOMPARE(banco.info->size(), 0);
        QCOMPARE(banco.menu->size(), 0);
    }

    // On Linux only a path never resolved lacks the extension; the default plays, and the stop
    // that follows reaches it.
    void rutaSinResolverAvisaYUsaLaPredeterminada() {
        Banco banco;
        const QString predeterminada = banco.Ruta(MelodiaPredeterminada());
        // Preparar was never called, so the path is unresolved. The play warns with "Avi 001: "
        // after clearing the line, then plays the default, and the stop reaches that same default.
        banco.melodia->ReproducirMelodia();
        QCOMPARE(banco.Info(), QStringList({QString(), u"Avi 001: "_s}));
        banco.melodia->DetenerMelodia();
        QCOMPARE(banco.comandos->comandos,
                 QStringList({u"Play "_s + predeterminada, u"Stop "_s + predeterminada}));
        QCOMPARE(banco.Menu(), QStringList({u"Parar Música"_s, u"Reproducir Música"_s}));
    }

    void fallosEnLaLineaDeInformacion_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("órdenes") << 0;
        QTest::newRow("reproductor") << 1;
    }
    void fallosEnLaLineaDeInformacion() {
        QFETCH(int, tipo);
        Banco banco;
        banco.estado.ConfigGeneral.tiporeproaudio = qint16(tipo);
        // Both recorders return the same failure, so each mode shows the description on the
        // information line.
        const ErrorEjecucion fallo{68, u"No se puede abrir el dispositivo de sonido: x"_s};
        banco.comandos->respuesta = fallo;
        banco.reproductor.respuesta = fallo;
        banco.melodia->Preparar();

        banco.melodia->ReproducirMelodia();
        QCOMPARE(banco.Info(), QStringList({QString(), fallo.descripcion}));
        // A failed play does not switch the caption to "Parar Música".
        QCOMPARE(banco.menu->size(), 0); // the caption stays as it was

        if (tipo == 0) { // the player's stop cannot fail
            // Olvidar leaves only the stop's own signals. In commands mode the Stop fails as well,
            // which puts TextoProblemaDetener on the line and resets the caption.
            banco.Olvidar();
            banco.melodia->DetenerMelodia();
            QCOMPARE(banco.Info(), QStringList({QString(), Melodia::TextoProblemaDetener()}));
            QCOMPARE(banco.Menu(), QStringList({u"Reproducir Música"_s}));
        }
    }

    void mantenerAlertaSegunElModo() {
        Banco banco;
        banco.melodia->Preparar();
        // In commands mode each keep-alive call sends a Play again, so two calls record two
        // commands.
        banco.melodia->MantenerAlerta();
        banco.melodia->MantenerAlerta();
        QCOMPARE(banco.comandos->comandos.size(), 2); // every tick re-issues the play

        // In player mode, after a new Preparar, RepetirEnTick is false while the recorder plays.
        // The second keep-alive therefore adds no Reproducir, until sonando is cleared and the
        // next call plays again.
        banco.estado.ConfigGeneral.tiporeproaudio = 1;
        banco.melodia->Preparar();
        banco.melodia->MantenerAlerta();
        QVERIFY(!banco.melodia->RepetirEnTick());
        banco.melodia->MantenerAlerta();
        QCOMPARE(banco.reproductor.operaciones.count(u"Reproducir"_s), 1);
        banco.reproductor.sonando = false; // the melody ended: "Detenido"
        QVERIFY(banco.melodia->RepetirEnTick());
        banco.melodia->MantenerAlerta();
        QCOMPARE(banco.reproductor.operaciones.count(u"Reproducir"_s), 2);
    }

    // --- Heard through the real back ends ---

    void seOyeYDetenerLaSilencia_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("órdenes") << 0;
        QTest::newRow("reproductor") << 1;
    }
    void seOyeYDetenerLaSilencia() {
        QFETCH(int, tipo);
        Banco banco(true);
        // campanas.mp3 is copied under its own name, so Preparar resolves to it rather than to the
        // default.
        QVERIFY(banco.Copiar(u"campanas.mp3"_s, u"campanas.mp3"_s));
        banco.estado.ConfigGeneral.melodiapednuevo = u"campanas.mp3"_s;
        banco.estado.ConfigGeneral.tiporeproaudio = qint16(tipo);
        banco.melodia->Preparar();
        QCOMPARE(banco.melodia->Ruta(), banco.Ruta(u"campanas.mp3"_s));

        banco.melodia->ReproducirMelodia();
        QCOMPARE(banco.Info(), QStringList({QString()}));
        QVERIFY(banco.salida->EsperarSalida(0, 0.4));
        // More than a tenth of a second must be audible, as in the back-end test.
        QVERIFY(banco.salida->FramesAudibles() > SalidaDiscoPrueba::Frecuencia / 10);

        banco.melodia->DetenerMelodia();
        // The margin allows for audio already queued. From corte onward, the output must be
        // silent.
        const qint64 corte = banco.salida->Tamanno() + SalidaDiscoPrueba::Margen;
        QVERIFY(banco.salida->EsperarSalida(corte, 0.3));
        QCOMPARE(banco.salida->FramesAudibles(corte), 0);
        QCOMPARE(banco.Info(), QStringList({QString(), QString()}));
        QCOMPARE(banco.Menu(), QStringList({u"Parar Música"_s, u"Reproducir Música"_s}));
    }

    void melodiaAusenteOMalEscritaSuenaLaPredeterminada_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("no está") << u"no_existe.mp3"_s;
        QTest::newRow("mayúsculas") << u"campanas.MP3"_s;
    }
    void melodiaAusenteOMalEscritaSuenaLaPredeterminada() {
        QFETCH(QString, nombre);
        Banco banco(true);
        QVERIFY(banco.Copiar(MelodiaPredeterminada(), MelodiaPredeterminada()));
        // A copy of campanas exists as "campanas.MP3". This shows that the uppercase name is
        // refused by name, not because the file is missing.
        QVERIFY(banco.Copiar(u"campanas.mp3"_s, u"campanas.MP3"_s)); // present, but misnamed
        banco.estado.ConfigGeneral.melodiapednuevo = nombre;
        banco.melodia->Preparar();

        banco.melodia->ReproducirMelodia();
        // Preparar was called, so the fallback is already resolved and is played with no "Avi
        // 001".
        QCOMPARE(banco.comandos->comandos,
                 QStringList({u"Play "_s + banco.Ruta(MelodiaPredeterminada())}));
        QVERIFY(banco.salida->EsperarSonido(0));
        // The fallback is silent: only the clearing of the line, no "Avi 001".
        QCOMPARE(banco.Info(), QStringList({QString()}));
    }

    void sinDispositivoSigueYLuegoSuena() {
        Banco banco(true);
        QVERIFY(banco.Copiar(MelodiaPredeterminada(), MelodiaPredeterminada()));
        // An unknown driver makes opening the device fail on the first play.
        banco.salida->Usar("nonexistent", u"salida.raw"_s);
        banco.melodia->Preparar();

        banco.melodia->ReproducirMelodia();
        // Two entries appear: the clearing of the line, then the device error. The menu caption is
        // not touched.
        QCOMPARE(banco.info->size(), 2);
        QVERIFY2(banco.Info().at(1).startsWith(u"No se puede abrir el dispositivo de sonido: "_s),
                 qPrintable(banco.Info().at(1)));
        QCOMPARE(banco.menu->size(), 0);
        banco.melodia->DetenerMelodia(); // nothing plays: no complaint
        QCOMPARE(banco.Info().last(), QString());

        // Olvidar drops the failed attempt's signals, so the lists below hold only what the
        // successful play emits.
        banco.Olvidar();
        // Back on the disk driver, the same melody opens the device, clears the line and switches
        // the caption.
        banco.salida->Usar("disk", u"salida.raw"_s);
        banco.melodia->ReproducirMelodia();
        QCOMPARE(banco.Info(), QStringList({QString()}));
        QCOMPARE(banco.Menu(), QStringList({u"Parar Música"_s}));
        QVERIFY(banco.salida->EsperarSonido(0));
    }

    // What the 5-second timer sees with the real player: a melody still playing is left alone,
    // an ended one starts again.
    void reproductorNoSeReiniciaMientrasSuena() {
        Banco banco(true);
        // 2 s: the tick below comes as soon as the tone is heard, long before its end even on a
        // loaded machine.
        QVERIFY(EscribirTono(banco.Ruta(u"tono.wav"_s), 2.0));
        banco.estado.ConfigGeneral.tiporeproaudio = 1;
        banco.estado.ConfigGeneral.melodiapednuevo = u"tono.wav"_s;
        banco.melodia->Preparar();

        // Before anything plays, the timer must start the melody.
        QVERIFY(banco.melodia->RepetirEnTick());
        banco.melodia->MantenerAlerta();
        QVERIFY(banco.salida->EsperarSonido(0));
        // While the tone sounds, the tick leaves it alone. If it had restarted the tone, the
        // single-play total would go past 2.1 s.
        QVERIFY(!banco.melodia->RepetirEnTick());
        banco.melodia->MantenerAlerta();
        QVERIFY(QTest::qWaitFor([&] { return banco.melodia->RepetirEnTick(); }, 6000));
        QVERIFY(banco.salida->EsperarSalida(banco.salida->Tamanno(), 0.1));
        const double unaVez = SalidaDiscoPrueba::Segundos(banco.salida->FramesAudibles());
        QVERIFY2(unaVez > 1.9 && unaVez < 2.1, qPrintable(QString::number(unaVez)));

        // Once the tone has ended, the tick plays it again from the start. The cumulative audible
        // time then reaches about 4 s.
        banco.melodia->MantenerAlerta();
        QVERIFY(QTest::qWaitFor([&] { return banco.melodia->RepetirEnTick(); }, 6000));
        QVERIFY(banco.salida->EsperarSalida(banco.salida->Tamanno(), 0.1));
        const double dosVeces = SalidaDiscoPrueba::Segundos(banco.salida->FramesAudibles());
        QVERIFY2(dosVeces > 3.9 && dosVeces < 4.1, qPrintable(QString::number(dosVeces)));
    }
};

QTEST_GUILESS_MAIN(TestMelodia)
#include "tst_melodia.moc"
