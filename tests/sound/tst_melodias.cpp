// The shipped melody set: what is in assets/melodias, what the build puts next to the
// executable, and that every file decodes into an audible tune of a few seconds.

#include "platform/AudioSDL.h"
#include "sound/ListaMelodias.h"
#include "sound/SalidaDiscoPrueba.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestMelodias : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Found from the tests' source folder, however the compiler was given this file's path.
        fuentes = QFINDTESTDATA("../assets/melodias");
        QVERIFY2(!fuentes.isEmpty(), "assets/melodias not found");
        // One device for the whole table: opening it per file would only slow the test down.
        salida = std::make_unique<SalidaDiscoPrueba>();
        mezclador = std::make_unique<MezcladorSDL>();
        comandos = std::make_unique<ComandosAudioSDL>(*mezclador);
        QVERIFY(!mezclador->AbrirDispositivo().HayError());
        QVERIFY(SalidaDiscoPrueba::FormatoEsperado());
    }
    void cleanupTestCase() {
        comandos.reset();
        mezclador.reset();
        salida.reset();
    }

    void elConjunto() {
        const QStringList lista = ListaMelodias();
        QCOMPARE(lista.size(), 32);
        QCOMPARE(lista.filter(u".mp3"_s).size(), 27);
        QCOMPARE(lista.filter(u".wav"_s).size(), 5);
        QVERIFY(MelodiaPredeterminada().endsWith(u".mp3"_s));
        QVERIFY(lista.contains(MelodiaPredeterminada()));
        for (const QString& nombre : lista) {
            QVERIFY2(!nombre.contains(u' ') && nombre == nombre.toLower(), qPrintable(nombre));
        }

        // The folder holds exactly the listed files, small enough to ship.
        QDir carpeta(fuentes);
        QStringList enCarpeta =
            carpeta.entryList({u"*.mp3"_s, u"*.wav"_s, u"*.MP3"_s, u"*.WAV"_s}, QDir::Files);
        QStringList ordenada = lista;
        ordenada.sort();
        enCarpeta.sort();
        QCOMPARE(enCarpeta, ordenada);
        qint64 total = 0;
        for (const QString& nombre : lista) {
            total += QFileInfo(carpeta.filePath(nombre)).size();
        }
        QVERIFY2(total < 3 * 1024 * 1024, qPrintable(QString::number(total)));
    }

    void cadaMelodiaSuena_data() {
        QTest::addColumn<QString>("nombre");
        for (const QString& nombre : ListaMelodias()) {
            QTest::newRow(qPrintable(nombre)) << nombre;
        }
    }
    void cadaMelodiaSuena() {
        QFETCH(QString, nombre);
        // The build copies each file into the program folder unchanged.
        const QString instalada = CarpetaEjecutable() + u'/' + nombre;
        QFile fuente(QDir(fuentes).filePath(nombre));
        QFile copia(instalada);
        QVERIFY(fuente.open(QIODevice::ReadOnly));
        QVERIFY2(copia.open(QIODevice::ReadOnly), qPrintable(instalada));
        QVERIFY(fuente.readAll() == copia.readAll());

        Mix_Music* musica = Mix_LoadMUS(QFile::encodeName(instalada).constData());
        QVERIFY2(musica != nullptr, Mix_GetError());
        const double duracion = Mix_MusicDuration(musica);
        Mix_FreeMusic(musica);
        QVERIFY2(duracion >= 2.0 && duracion <= 6.0, qPrintable(QString::number(duracion)));

        const qint64 desde = salida->Tamanno() + SalidaDiscoPrueba::Margen;
        QVERIFY(!comandos->EnviarComando(u"Play "_s + instalada).HayError());
        QVERIFY2(salida->EsperarSonido(desde), "nothing audible");
        QVERIFY(!comandos->EnviarComando(u"Stop "_s + instalada).HayError());
    }

private:
    QString fuentes;
    std::unique_ptr<SalidaDiscoPrueba> salida;
    std::unique_ptr<MezcladorSDL> mezclador;
    std::unique_ptr<ComandosAudioSDL> comandos;
};

QTEST_GUILESS_MAIN(TestMelodias)
#include "tst_melodias.moc"
