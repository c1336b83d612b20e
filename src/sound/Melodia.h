#pragma once

#include <QObject>
#include <QString>

class Estado;
class InterpreteComandosAudio;
class Plataforma;
class ReproductorAudio;
struct ConfigGeneral;

// Path of the configured melody: melodiapednuevo in the program folder when its name contains
// ".wav" or ".mp3" (exact case) and the file exists, the default melody otherwise; the short form
// of the path with tiporeproaudio 0.
QString ResolverMelodia(const ConfigGeneral& config, const Plataforma& plataforma);

// The alert melody: the resolved path and the two playback back ends. Playback problems are
// only ever shown in the main window's information line (Estado::MostrarInfo); they never stop
// the caller.
class Melodia : public QObject {
    Q_OBJECT

public:
    // Captions of the main window's menu entry Musica.
    static QString TextoReproducirMusica();
    static QString TextoPararMusica();
    static QString TextoProblemaDetener();

    // The back ends belong to the caller and outlive this object.
    Melodia(Estado& estado, const Plataforma& plataforma, InterpreteComandosAudio& comandos,
            ReproductorAudio& reproductor, QObject* parent = nullptr);

    // Resolves the path from the settings in force (start-up, each configuration load, the
    // settings screen's preview).
    void Resolver();
    const QString& Ruta() const { return ruta; }

    // At start-up and after each configuration load: resolve the path, give the player its
    // volume (tiporeproaudio 1) and tell whether the menu entry is enabled (not cancelarsonido).
    void Preparar();
    void AplicarVolumen();

    void ReproducirMelodia();
    void DetenerMelodia();

    // For each TimerMusica tick while the alert is due: with the player (tiporeproaudio 1) only
    // once it reports "Detenido", so a melody still playing is not restarted; with the command
    // back end at every tick (its "Play" lets a playing file go on).
    bool RepetirEnTick() const;
    void MantenerAlerta();

    // The player, for the settings screen's volume slider.
    ReproductorAudio& Reproductor() { return reproductor; }

signals:
    // The caption the menu entry Musica must show now.
    void TextoMenuMusica(const QString& texto);
    void MenuMusicaHabilitado(bool habilitado);

private:
    Estado& estado;
    const Plataforma& plataforma;
    InterpreteComandosAudio& comandos;
    ReproductorAudio& reproductor;
    QString ruta;
};
