#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

#include <SDL_mixer.h>

#include <cstring>

// SDL's "disk" audio driver writes the mixed output to a file at about real-time pace. The mixer
// asks for signed 16-bit stereo at 44.1 kHz, which that driver takes as it is, so the file is a
// plain sequence of frames that a test can read back: anything played shows up as non-zero
// samples, silence as zeros.
//
// While the object lives, SDL_AUDIODRIVER and SDL_DISKAUDIOFILE point at it; they are read when
// the mixer opens the device, so set them before the first play. The previous values come back
// afterwards.
class SalidaDiscoPrueba {
public:
    static constexpr int Frecuencia = 44100;
    static constexpr int BytesFrame = 4;
    // Output that may already be mixed but not yet in the file when the test looks: the block
    // being written plus the stdio buffer, with room to spare.
    static constexpr qint64 Margen = 3 * 2048 * BytesFrame;
    // Quieter than this counts as silence (about -40 dBFS).
    static constexpr int Umbral = 300;

    SalidaDiscoPrueba() {
        for (const char* variable : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) {
            anteriores.append({variable, qEnvironmentVariableIsSet(variable), qgetenv(variable)});
        }
        Usar("disk", QStringLiteral("salida.raw"));
    }
    ~SalidaDiscoPrueba() {
        for (const auto& [variable, habia, valor] : anteriores) {
            if (habia) {
                qputenv(variable, valor);
            } else {
                qunsetenv(variable);
            }
        }
    }
    SalidaDiscoPrueba(const SalidaDiscoPrueba&) = delete;
    SalidaDiscoPrueba& operator=(const SalidaDiscoPrueba&) = delete;

    // Driver and output file (in the temporary folder, or an absolute path) for the next open.
    void Usar(const QByteArray& driver, const QString& archivo) {
        qputenv("SDL_AUDIODRIVER", driver);
        ruta = QDir(carpeta.path()).absoluteFilePath(archivo);
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(ruta));
    }

    QString Carpeta() const { return carpeta.path(); }
    qint64 Tamanno() const { return QFileInfo(ruta).size(); }

    QByteArray Leer(qint64 desde = 0) const {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(desde)) {
            return {};
        }
        return f.readAll();
    }

    // Frames with a sample louder than Umbral in either channel, from byte desde on.
    qint64 FramesAudibles(qint64 desde = 0) const { return FramesAudibles(Leer(desde)); }
    static qint64 FramesAudibles(const QByteArray& datos) {
        qint64 audibles = 0;
        for (qsizetype i = 0; i + BytesFrame <= datos.size(); i += BytesFrame) {
            qint16 muestras[2];
            std::memcpy(muestras, datos.constData() + i, sizeof muestras);
            if (qAbs(int(muestras[0])) > Umbral || qAbs(int(muestras[1])) > Umbral) {
                ++audibles;
            }
        }
        return audibles;
    }
    static double Segundos(qint64 frames) { return double(frames) / Frecuencia; }

    // Waits until the file holds at least segundos of output past byte desde.
    bool EsperarSalida(qint64 desde, double segundos, int limiteMs = 5000) const {
        const qint64 objetivo = desde + qint64(segundos * Frecuencia) * BytesFrame;
        return QTest::qWaitFor([&] { return Tamanno() >= objetivo; }, limiteMs);
    }

    // Waits until something audible appears past byte desde.
    bool EsperarSonido(qint64 desde, int limiteMs = 3000) const {
        return QTest::qWaitFor([&] { return FramesAudibles(desde) > 0; }, limiteMs);
    }

    // True when the device the mixer opened delivers the frames this class reads.
    static bool FormatoEsperado() {
        int frecuencia = 0;
        Uint16 formato = 0;
        int canales = 0;
        return Mix_QuerySpec(&frecuencia, &formato, &canales) != 0 && frecuencia == Frecuencia &&
               formato == AUDIO_S16SYS && canales == 2;
    }

private:
    struct Variable {
        const char* nombre;
        bool habia;
        QByteArray valor;
    };
    QTemporaryDir carpeta;
    QString ruta;
    QList<Variable> anteriores;
};

// A WAV file with a steady sine tone: 16-bit mono at 22.05 kHz, half of full scale. Its length
// is known exactly, so the output shows whether it played once, twice or was restarted.
inline bool EscribirTono(const QString& ruta, double segundos, double frecuencia = 440.0) {
    constexpr int Tasa = 22050;
    const auto muestras = quint32(segundos * Tasa);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + muestras * 2);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(Tasa) << quint32(Tasa * 2) << quint16(2)
      << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(muestras * 2);
    for (quint32 i = 0; i < muestras; ++i) {
        s << qint16(qRound(16000.0 * qSin(2.0 * M_PI * frecuencia * i / Tasa)));
    }
    return s.status() == QDataStream::Ok;
}

// Folder of the desk's executable, where the build puts the shipped melodies.
inline QString CarpetaEjecutable() {
    return QFileInfo(QString::fromUtf8(DESK_EJECUTABLE)).absolutePath();
}
