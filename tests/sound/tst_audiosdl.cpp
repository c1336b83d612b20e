// The two playback back ends on SDL2_mixer, heard through SDL's disk audio driver.

#include "platform/AudioSDL.h"
#include "sound/ListaMelodias.h"
#include "sound/SalidaDiscoPrueba.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestAudioSDL : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh output, mixer and pair of back ends. ComandosAudioSDL and
    // ReproductorAudioSDL take the mixer by reference, so the mixer must exist before either of
    // them is built.
    void init() {
        salida = std::make_unique<SalidaDiscoPrueba>();
        mezclador = std::make_unique<MezcladorSDL>();
        comandos = std::make_unique<ComandosAudioSDL>(*mezclador);
        reproductor = std::make_unique<ReproductorAudioSDL>(*mezclador);
    }
    // Teardown runs in the reverse order of init. Both back ends refer to the mixer, so they are
    // destroyed before it, and the output goes last.
    void cleanup() {
        reproductor.reset();
        comandos.reset();
        mezclador.reset();
        salida.reset();
    }

    void comandosPlayYStopDeUnaMelodiaMp3() {
        const QString ruta = CarpetaEjecutable() + u'/' + MelodiaPredeterminada();
        QVERIFY(!mezclador->DispositivoAbierto()); // nothing opens before the first play

        const ErrorEjecucion error = comandos->EnviarComando(u"Play "_s + ruta);
        QCOMPARE(error.descripcion, QString());
        QCOMPARE(error.numero, 0);
        QVERIFY(mezclador->DispositivoAbierto());
        QVERIFY(SalidaDiscoPrueba::FormatoEsperado());
        // Half of the mixing must already sound: more than Frecuencia / 10 frames, a tenth of a
        // second, has to be audible.
        QVERIFY(salida->EsperarSalida(0, 0.4));
        QVERIFY(salida->FramesAudibles() > SalidaDiscoPrueba::Frecuencia / 10);

        // A stop of another file leaves this one playing.
        QVERIFY(!comandos->EnviarComando(u"Stop "_s + ruta + u"x"_s).HayError());
        // A Stop for a different path is not an error and leaves the commands stream sounding.
        QVERIFY(mezclador->Sonando(FuenteSonido::Comandos));

        QVERIFY(!comandos->EnviarComando(u"Stop "_s + ruta).HayError());
        // Audio already queued when Stop returns may still reach the file. Only output past the
        // current size plus Margen has to be silent, and FramesAudibles(corte) counts from that
        // offset.
        const qint64 corte = salida->Tamanno() + SalidaDiscoPrueba::Margen;
        QVERIFY(salida->EsperarSalida(corte, 0.3));
        QCOMPARE(salida->FramesAudibles(corte), 0);
        QVERIFY(!mezclador->Sonando(FuenteSonido::Comandos));

        // Stopping what no longer plays is no error.
        QVERIFY(!comandos->EnviarComando(u"Stop "_s + ruta).HayError());
    }

    // The tone lasts 2 s: how much of it reaches the output tells whether a Play restarted it.
    // The second Play follows as soon as the tone is heard, long before its end even on a
    // loaded machine.
    void comandoPlaySigueMientrasSuenaYEmpiezaDeNuevoAlTerminar() {
        const QString tono = salida->Carpeta() + u"/tono.wav"_s;
        // The tone is written into the output's own folder, so each test starts with its own copy.
        QVERIFY(EscribirTono(tono, 2.0));

        QVERIFY(!comandos->EnviarComando(u"Play "_s + tono).HayError());
        QVERIFY(salida->EsperarSonido(0));
        QVERIFY(mezclador->Sonando(FuenteSonido::Comandos));
        QVERIFY(!comandos->EnviarComando(u"Play "_s + tono).HayError());
        // Waits up to 6 s for the 2 s tone to end on its own. There is no Stop here.
        QVERIFY(QTest::qWaitFor([&] { return !mezclador->Sonando(FuenteSonido::Comandos); }, 6000));
        QVERIFY(salida->EsperarSalida(salida->Tamanno(), 0.1));
        const double unaVez = SalidaDiscoPrueba::Segundos(salida->FramesAudibles());
        // If the second Play had restarted the tone, the output would hold the time heard before
        // it plus a full 2 s more, well above 2.1 s.
        QVERIFY2(unaVez > 1.9 && unaVez < 2.1, qPrintable(QString::number(unaVez)));

        // After the end, the same command starts the tone again from the beginning. The count
        // covers the whole output, so two full plays add up to about 4 s.
        QVERIFY(!comandos->EnviarComando(u"Play "_s + tono).HayError());
        QVERIFY(QTest::qWaitFor([&] { return !mezclador->Sonando(FuenteSonido::Comandos); }, 6000));
        QVERIFY(salida->EsperarSalida(salida->Tamanno(), 0.1));
        const double dosVeces = SalidaDiscoPrueba::Segundos(salida->FramesAudibles());
        QVERIFY2(dosVeces > 3.9 && dosVeces < 4.1, qPrintable(QString::number(dosVeces)));
    }

    // Every row must be refused as a whole. The command word is matched exactly, with a single
    // space, and it needs a file name after that space.
    void comandoNoValido_data() {
        QTest::addColumn<QString>("comando");
        QTest::newRow("vacío") << QString();
        QTest::newRow("minúsculas") << u"play /tmp/a.mp3"_s;
        QTest::newRow("sin espacio") << u"Play/tmp/a.mp3"_s;
        QTest::newRow("blanco delante") << u" Play /tmp/a.mp3"_s;
        QTest::newRow("sin archivo") << u"Play "_s;
        QTest::newRow("stop sin archivo") << u"Stop "_s;
        QTest::newRow("otra orden") << u"Pause /tmp/a.mp3"_s;
    }
    void comandoNoValido() {
        QFETCH(QString, comando);
        const ErrorEjecucion error = comandos->EnviarComando(comando);
        QCOMPARE(error.numero, MezcladorSDL::ErrorOrdenNoValida);
        QCOMPARE(error.descripcion, u"Orden de sonido no válida: "_s + comando);
        // A refused command is rejected before the device is touched, so the device stays closed.
        QVERIFY(!mezclador->DispositivoAbierto());
    }

    void archivoQueNoSePuedeReproducir() {
        const QString falta = salida->Carpeta() + u"/no_existe.mp3"_s;
        // A path that does not exist gets the shared ArchivoNoEncontrado number, not one of the
        // mixer's own numbers.
        ErrorEjecucion error = comandos->EnviarComando(u"Play "_s + falta);
        QCOMPARE(error.numero, ErrorEjecucion::ArchivoNoEncontrado);
        QCOMPARE(error.descripcion, u"No se encuentra el archivo de sonido: "_s + falta);

        // 4000 bytes of 'x' under a .wav name make a file that exists but cannot be decoded. The
        // error description gives the path in parentheses and then the decoder's reason after ":
        // ".
        const QString basura = salida->Carpeta() + u"/basura.wav"_s;
        QFile f(basura);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'x'));
        f.close();
        error = comandos->EnviarComando(u"Play "_s + basura);
        QCOMPARE(error.numero, MezcladorSDL::ErrorFormato);
        QVERIFY2(error.descripcion.startsWith(u"El archivo de sonido no se puede reproducir ("_s +
                                              basura + u"): "_s),
                 qPrintable(error.descripcion));

        // The failed load leaves the mixer usable.
        const QString tono = salida->Carpeta() + u"/tono.wav"_s;
        // A short 0.3 s tone is enough to show that the next Play works after a failed load.
        QVERIFY(EscribirTono(tono, 0.3));
        QVERIFY(!comandos->EnviarComando(u"Play "_s + tono).HayError());
        QVERIFY(salida->EsperarSonido(0));
    }

    void reproductorEstadoYFinDeReproduccion() {
        const QString tono = salida->Carpeta() + u"/tono.wav"_s;
        QVERIFY(EscribirTono(tono, 2.0));
        // A fresh player reads "Detenido" before any URL is set.
        QCOMPARE(reproductor->TextoEstado(), u"Detenido"_s);

        reproductor->PonerURL(tono);
        QVERIFY(!reproductor->Reproducir().HayError());
        QVERIFY(reproductor->Reproduciendo());
        QCOMPARE(reproductor->TextoEstado(), u"Reproduciendo"_s);
        QVERIFY(salida->EsperarSonido(0));
        // A second Reproducir while the tone sounds does not restart it. The 2 s total checked
        // below proves this.
        QVERIFY(!reproductor->Reproducir().HayError()); // still playing: goes on

        // The end is noticed by asking, with no callback from the audio thread.
        QVERIFY(QTest::qWaitFor([&] { return reproductor->TextoEstado() == u"Detenido"_s; }, 6000));
        QVERIFY(salida->EsperarSalida(salida->Tamanno(), 0.1));
        const qint64 primera = salida->FramesAudibles();
        const double unaVez = SalidaDiscoPrueba::Segundos(primera);
        QVERIFY2(unaVez > 1.9 && unaVez < 2.1, qPrintable(QString::number(unaVez)));

        // Played again after the end, from the beginning; stopped as soon as it is heard.
        const qint64 antes = salida->Tamanno();
        QVERIFY(!reproductor->Reproducir().HayError());
        QVERIFY(salida->EsperarSonido(antes));
        reproductor->Detener();
        QCOMPARE(reproductor->TextoEstado(), u"Detenido"_s);
        const qint64 corte = salida->Tamanno() + SalidaDiscoPrueba::Margen;
        QVERIFY(salida->EsperarSalida(corte, 0.3));
        QCOMPARE(salida->FramesAudibles(corte), 0);
        // The replay's audible time is the total minus the first play. It must be above zero but
        // below 1.9 s, which shows that Detener cut the tone short.
        const double segunda = SalidaDiscoPrueba::Segundos(salida->FramesAudibles() - primera);
        QVERIFY2(segunda > 0 && segunda < 1.9, qPrintable(QString::number(segunda)));
    }

    void reproductorConVolumenCeroNoSeOye() {
        reproductor->PonerVolumen(0);
        reproductor->PonerURL(CarpetaEjecutable() + u'/' + MelodiaPredeterminada());
        QVERIFY(!reproductor->Reproducir().HayError());
        // After 0.5 s of output the melody still counts as playing, yet no frame is audible at
        // volume 0.
        QVERIFY(salida->EsperarSalida(0, 0.5));
        QVERIFY(reproductor->Reproduciendo());
        QCOMPARE(salida->FramesAudibles(), 0);

        // The volume applies at once to the melody playing.
        const qint64 corte = salida->Tamanno() + SalidaDiscoPrueba::Margen;
        reproductor->PonerVolumen(100);
        QVERIFY(salida->EsperarSonido(corte));
    }

    // The columns are the requested volume, the value Volumen() stores (clamped to 0..100) and the
    // SDL_mixer value. For example, 250 is stored as 100 and maps to MIX_MAX_VOLUME, and 50 maps
    // to half of it. Volume 1 stays 1 and is not rounded down to silence.
    void volumenDelReproductor_data() {
        QTest::addColumn<int>("volumen");
        QTest::addColumn<int>("guardado");
        QTest::addColumn<int>("mezclador");
        QTest::newRow("negativo") << -5 << 0 << 0;
        QTest::newRow("cero") << 0 << 0 << 0;
        QTest::newRow("uno") << 1 << 1 << 1;
        QTest::newRow("mitad") << 50 << 50 << MIX_MAX_VOLUME / 2;
        QTest::newRow("máximo") << 100 << 100 << MIX_MAX_VOLUME;
        QTest::newRow("por encima") << 250 << 100 << MIX_MAX_VOLUME;
    }
    void volumenDelReproductor() {
        QFETCH(int, volumen);
        QFETCH(int, guardado);
        QFETCH(int, mezclador);
        reproductor->PonerVolumen(volumen);
        QCOMPARE(reproductor->Volumen(), guardado);
        // VolumenMezclador gets the raw request, so it clamps on its own as well. With -5 it must
        // still return 0.
        QCOMPARE(ReproductorAudioSDL::VolumenMezclador(volumen), mezclador);
    }

    // Only one melody at a time: either back end's play takes the stream from the other.
    void unaMelodiaALaVez() {
        const QString tono = salida->Carpeta() + u"/tono.wav"_s;
        QVERIFY(EscribirTono(tono, 2.0));
        reproductor->PonerURL(tono);
        QVERIFY(!reproductor->Reproducir().HayError());
        // Both back ends share one mixer. The commands' Play takes over the only music stream, so
        // the player reads "Detenido" at once.
        QVERIFY(!comandos->EnviarComando(u"Play "_s + tono).HayError());
        QCOMPARE(reproductor->TextoEstado(), u"Detenido"_s);
        // Detener only stops a melody the player itself started, so the commands stream keeps
        // sounding.
        reproductor->Detener(); // not the player's melody any more: keeps playing
        QVERIFY(mezclador->Sonando(FuenteSonido::Comandos));
    }

    void sinDispositivoFallaSinBloquearYLuegoAbre() {
        // The output is switched to a driver named "nonexistent", so opening the device fails.
        salida->Usar("nonexistent", u"salida.raw"_s);
        const QString tono = salida->Carpeta() + u"/tono.wav"_s;
        QVERIFY(EscribirTono(tono, 0.4));

        QElapsedTimer reloj;
        reloj.start();
        ErrorEjecucion error = comandos->EnviarComando(u"Play "_s + tono);
        // The failed open must return within 2 s rather than wait or retry.
        QVERIFY(reloj.elapsed() < 2000);
        QCOMPARE(error.numero, MezcladorSDL::ErrorDispositivo);
        // The fixed prefix is 44 characters long. Requiring more than 45 means SDL's own reason,
        // at least two characters, follows it.
        QVERIFY2(error.descripcion.startsWith(u"No se puede abrir el dispositivo de sonido: "_s) &&
                     error.descripcion.size() > 45,
                 qPrintable(error.descripcion));
        QVERIFY(!mezclador->DispositivoAbierto());
        reproductor->PonerURL(tono);
        // The player goes through the same mixer, so it reports the same error number and stays
        // "Detenido".
        QCOMPARE(reproductor->Reproducir().numero, MezcladorSDL::ErrorDispositivo);
        QCOMPARE(reproductor->TextoEstado(), u"Detenido"_s);

        // Speakers plugged in: the next play opens the device.
        salida->Usar("disk", u"salida.raw"_s);
        QVERIFY(!comandos->EnviarComando(u"Play "_s + tono).HayError());
        QVERIFY(salida->EsperarSonido(0));
    }

    // The disk driver reports its device lost when it cannot write, as SDL does for unplugged
    // speakers: the player then reads "Detenido" and the next play opens a device again.
    void dispositivoPerdidoSeReabre() {
        // Writes to /dev/full fail. The tone lasts 3 s, so a "Detenido" within the 3000 ms wait
        // has to come from the device loss and not from the tone ending.
        salida->Usar("disk", u"/dev/full"_s);
        const QString tono = salida->Carpeta() + u"/tono.wav"_s;
        QVERIFY(EscribirTono(tono, 3.0));
        reproductor->PonerURL(tono);
        QVERIFY(!reproductor->Reproducir().HayError());
        QVERIFY(QTest::qWaitFor([&] { return reproductor->TextoEstado() == u"Detenido"_s; }, 3000));
        // After the loss the mixer reports the device closed, so the next play has to open it
        // again.
        QVERIFY(!mezclador->DispositivoAbierto());

        salida->Usar("disk", u"salida.raw"_s);
        QVERIFY(!reproductor->Reproducir().HayError());
        QVERIFY(salida->EsperarSonido(0));
        QVERIFY(reproductor->Reproduciendo());
    }

private:
    // These are held through unique_ptr so that init and cleanup control construction and teardown
    // order in every test.
    std::unique_ptr<SalidaDiscoPrueba> salida;
    std::unique_ptr<MezcladorSDL> mezclador;
    std::unique_ptr<ComandosAudioSDL> comandos;
    std::unique_ptr<ReproductorAudioSDL> reproductor;
};

QTEST_GUILESS_MAIN(TestAudioSDL)
#include "tst_audiosdl.moc"
