#pragma once

#include "settings/PantallaImpresora.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The panel of one tab of the printer screen (Picture1 of tab numero): the printer list, the
// copies, the print type with its two frames, "Cocina" (tabs 2 to 10) and the buttons. It shows
// values and reports the staff's choices; the window decides what they do to the settings.
class PestannaImpresora : public QWidget {
    Q_OBJECT

public:
    PestannaImpresora(int numero, QWidget* parent = nullptr);

    int Numero() const { return numero; }

    // Obtener_Impresoras for this tab: the placeholder, then the installed printers; the one
    // named nombreGuardado is selected (as a choice of the staff).
    void RellenarLista(const QStringList& instaladas, const QString& nombreGuardado);
    // The entries offered by the connection helper.
    void RellenarPuertos(const QStringList& puertos);
    // CargarDatosImpresora for this tab.
    void Cargar(const ClassConfigImpresora& config);
    ValoresPestanna Valores() const;
    // "<-": the start of a shared printer on this computer.
    void PonerConexion(const QString& texto);

    QComboBox& comImpresora() { return *lista; }

signals:
    // A printer (or the placeholder) was chosen in the list.
    void ImpresoraElegida(const QString& nombre);
    void CocinaCambiada(bool marcada);
    void ExtraPulsado();
    void CocinaPulsado();
    void TestPulsado();
    void FlechaPulsado();

private:
    void Elegir(const QString& nombre);
    void ElegirTipo(const QString& tipo); // "DW", "EP" or empty: neither
    void HabilitarCopias(bool habilitar);

    const int numero;
    QComboBox* lista;
    QLineEdit *copiasAceptado, *copiasRecoger, *copiasRechazado;
    QGroupBox* frameTipo;
    QRadioButton *opcionDriver, *opcionESCPOS;
    QCheckBox* cocina = nullptr;
    QPushButton* botonCocina = nullptr;
    QPushButton* botonExtra;
    QGroupBox *frameDriver, *frameESCPOS;
    QLineEdit *anchoPapel, *fuente, *factorFuente, *tamannoPeque, *tamannoGrande, *margenLineas,
        *inicioX, *inicioY;
    QLineEdit *conexion, *numColumnas, *inicializar, *configCaracteres, *actDobleAlto,
        *desactDobleAlto, *cortarPapel, *subirLineas, *extrasFin;
    QComboBox* puertos;
    QCheckBox *pc858, *reempCEsp;
};
