#include "core/ui/AjusteTexto.h"

#include "core/ui/BotonColor.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <vector>

namespace {

// The gap kept between controls that were drawn on top of each other.
constexpr int HuecoSolape = 4;
// A wider gap than this is not kept when a control grows into it.
constexpr int HuecoMaximo = 6;
// Rounds of pushing before giving up on a layout that keeps moving.
constexpr int RondasMaximas = 400;

QSize Exceso(QSize necesario, QSize sitio) {
    return QSize(qMax(0, necesario.width() - sitio.width()),
                 qMax(0, necesario.height() - sitio.height()));
}

QRect SitioEtiqueta(const QLabel& etiqueta) {
    const int margen = etiqueta.margin();
    QRect sitio = etiqueta.contentsRect().adjusted(margen, margen, -margen, -margen);
    int sangria = etiqueta.indent();
    if (sangria < 0) {
        sangria = etiqueta.frameWidth() > 0
                      ? QFontMetrics(etiqueta.font()).horizontalAdvance(QLatin1Char('x')) / 2
                      : 0;
    }
    sitio.setWidth(qMax(0, sitio.width() - sangria));
    return sitio;
}

QSize TextoEtiqueta(const QLabel& etiqueta, int ancho) {
    const QFontMetrics medida(etiqueta.font());
    if (etiqueta.wordWrap()) {
        return medida
            .boundingRect(QRect(0, 0, qMax(1, ancho), 1 << 20),
                          Qt::TextWordWrap | Qt::TextExpandTabs, etiqueta.text())
            .size();
    }
    return medida.size(Qt::TextExpandTabs, etiqueta.text());
}

bool EsEtiquetaDeTexto(const QWidget& control) {
    const auto* etiqueta = qobject_cast<const QLabel*>(&control);
    return etiqueta != nullptr && !etiqueta->text().isEmpty() && etiqueta->pixmap().isNull();
}

// Nothing missing: a zero size, never QSize(), whose -1 x -1 would shrink what it is added to.
constexpr QSize NadaFalta(0, 0);

QSize FaltaEtiqueta(const QLabel& etiqueta) {
    const QRect sitio = SitioEtiqueta(etiqueta);
    return Exceso(TextoEtiqueta(etiqueta, sitio.width()), sitio.size());
}

QSize FaltaBoton(const QAbstractButton& boton) {
    if (boton.text().isEmpty()) {
        return NadaFalta;
    }
    QStyleOptionButton opcion;
    opcion.initFrom(&boton);
    opcion.text = boton.text();
    opcion.icon = boton.icon();
    opcion.iconSize = boton.iconSize();
    QStyle::SubElement contenido;
    if (const auto* pulsador = qobject_cast<const QPushButton*>(&boton)) {
        contenido = QStyle::SE_PushButtonContents;
        if (pulsador->isDefault()) {
            opcion.features |= QStyleOptionButton::DefaultButton;
        }
        if (pulsador->autoDefault()) {
            opcion.features |= QStyleOptionButton::AutoDefaultButton;
        }
        if (pulsador->isFlat()) {
            opcion.features |= QStyleOptionButton::Flat;
        }
    } else if (qobject_cast<const QCheckBox*>(&boton)) {
        contenido = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(&boton)) {
        contenido = QStyle::SE_RadioButtonContents;
    } else {
        return NadaFalta;
    }
    const QRect sitio = boton.style()->subElementRect(contenido, &opcion, &boton);
    const QFontMetrics medida(boton.font());
    if (qobject_cast<const BotonColor*>(&boton)) {
        // Its caption wraps inside the button, two pixels in from each side.
        return Exceso(medida.boundingRect(QRect(0, 0, qMax(1, sitio.width() - 4), 1 << 20),
                                          Qt::AlignCenter | Qt::TextWordWrap, boton.text())
                              .size() +
                          QSize(4, 0),
                      sitio.size());
    }
    QSize necesario = medida.size(Qt::TextShowMnemonic, boton.text());
    if (!opcion.icon.isNull()) {
        necesario.rwidth() += opcion.iconSize.width() + HuecoSolape;
    }
    return Exceso(necesario, sitio.size());
}

QSize FaltaMarco(const QGroupBox& marco) {
    if (marco.title().isEmpty()) {
        return NadaFalta;
    }
    QStyleOptionGroupBox opcion;
    opcion.initFrom(&marco);
    opcion.text = marco.title();
    opcion.lineWidth = 1;
    opcion.textAlignment = Qt::Alignment(marco.alignment());
    opcion.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (marco.isCheckable()) {
        opcion.subControls |= QStyle::SC_GroupBoxCheckBox;
    }
    if (marco.isFlat()) {
        opcion.features |= QStyleOptionFrame::Flat;
    }
    const QRect etiqueta = marco.style()->subControlRect(QStyle::CC_GroupBox, &opcion,
                                                         QStyle::SC_GroupBoxLabel, &marco);
    const int ancho = QFontMetrics(marco.font()).size(Qt::TextShowMnemonic, marco.title()).width();
    // The same margin on the right as the title has on the left.
    const int necesario = qMax(0, etiqueta.left()) + ancho + qMax(HuecoSolape, etiqueta.left());
    return QSize(qMax(0, necesario - marco.width()), 0);
}

// Widgets that place their own insides: never treated as containers of placed controls.
bool ColocaSusHijos(const QWidget& w) {
    return qobject_cast<const QAbstractScrollArea*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QTabBar*>(&w) ||
           qobject_cast<const QTabWidget*>(&w) || qobject_cast<const QAbstractSlider*>(&w) ||
           qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLabel*>(&w) ||
           qobject_cast<const QProgressBar*>(&w) || qobject_cast<const QMenuBar*>(&w) ||
           qobject_cast<const QStatusBar*>(&w) || qobject_cast<const QToolBar*>(&w);
}

bool EsTexto(const QWidget& w) {
    return EsEtiquetaDeTexto(w) || qobject_cast<const QAbstractButton*>(&w) ||
           qobject_cast<const QGroupBox*>(&w);
}

int AltoMinimo(const QWidget& w) {
    const QVariant alto = w.property(PropiedadAltoMinimo);
    return alto.isValid() ? alto.toInt() : 0;
}

// A new size for a child of a container without layout, keeping its own limits sensible.
void Redimensionar(QWidget& w, QSize tamanno) {
    if (w.size() == tamanno) {
        return;
    }
    if (w.minimumSize() == w.maximumSize()) {
        w.setFixedSize(tamanno);
        return;
    }
    w.setMaximumSize(w.maximumSize().expandedTo(tamanno));
    w.resize(tamanno);
}

struct Colocado {
    QWidget* w;
    QRect antes;
    QRect ahora;
    bool visible;
    // What a neighbour must not cover, in the control's own coordinates.
    QRect texto;
};

bool Contiene(const QRect& a, const QRect& b) {
    return a.contains(b);
}

bool SolapanEnVertical(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool SolapanEnHorizontal(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right();
}

// Where a label draws its caption; any other control is wholly seen.
QRect ZonaVisible(const QWidget& w) {
    const auto* etiqueta = qobject_cast<const QLabel*>(&w);
    if (etiqueta == nullptr || !EsEtiquetaDeTexto(w)) {
        return w.rect();
    }
    const QRect sitio = SitioEtiqueta(*etiqueta);
    const QSize texto = TextoEtiqueta(*etiqueta, sitio.width()).boundedTo(sitio.size());
    return QStyle::alignedRect(etiqueta->layoutDirection(), etiqueta->alignment(), texto, sitio);
}

// Whether b, where it stands now, covers what is seen of a.
bool Tapa(const Colocado& b, const Colocado& a) {
    return b.ahora.intersects(a.texto.translated(a.ahora.topLeft()));
}

// The gap to keep between a and the control b after it, given their gap in the design. Controls
// drawn over each other keep that overlap while it hides nothing of a (windows laid out in twips
// overlap by a pixel where sizes were rounded) and are set apart once it does.
int Hueco(int original, const Colocado& a, const Colocado& b) {
    if (original >= 0) {
        return qMin(original, HuecoMaximo);
    }
    return Tapa(b, a) ? HuecoSolape : original;
}

// Whether a pushes its neighbours: text controls always (they may have been covered from the
// start), anything else only once it has grown or moved.
bool Empuja(const Colocado& a) {
    return a.visible && (EsTexto(*a.w) || a.ahora != a.antes);
}

// Moves the columns that a text control has grown into to the right.
bool EmpujarColumnas(std::vector<Colocado>& hijos) {
    for (const Colocado& a : hijos) {
        if (!Empuja(a)) {
            continue;
        }
        for (const Colocado& b : hijos) {
            if (&a == &b || !b.visible || b.antes.left() <= a.antes.left() ||
                Contiene(a.antes, b.antes) || Contiene(b.antes, a.antes) ||
                !SolapanEnVertical(a.ahora, b.ahora)) {
                continue;
            }
            const int hueco = Hueco(b.antes.left() - (a.antes.right() + 1), a, b);
            const int falta = a.ahora.right() + 1 + hueco - b.ahora.left();
            if (falta <= 0) {
                continue;
            }
            const int columna = b.antes.left();
            for (Colocado& c : hijos) {
                if (c.antes.left() >= columna) {
                    c.ahora.translate(falta, 0);
                }
            }
            return true;
        }
    }
    return false;
}

// Moves the rows that a control has grown into downward.
bool EmpujarFilas(std::vector<Colocado>& hijos) {
    for (const Colocado& a : hijos) {
        if (!Empuja(a)) {
            continue;
        }
        for (const Colocado& b : hijos) {
            if (&a == &b || !b.visible || b.antes.top() <= a.antes.top() ||
                Contiene(a.antes, b.antes) || Contiene(b.antes, a.antes) ||
                !SolapanEnHorizontal(a.ahora, b.ahora)) {
                continue;
            }
            const int hueco = Hueco(b.antes.top() - (a.antes.bottom() + 1), a, b);
            const int falta = a.ahora.bottom() + 1 + hueco - b.ahora.top();
            if (falta <= 0) {
                continue;
            }
            const int fila = b.antes.top();
            for (Colocado& c : hijos) {
                if (c.antes.top() >= fila) {
                    c.ahora.translate(0, falta);
                }
            }
            return true;
        }
    }
    return false;
}

// Whether growing lugar by ancho runs into a visible sibling beside it or out of the container.
bool ChocaAlCrecer(const QWidget& w, const QRect& lugar, int ancho, const QRect& limite) {
    const QRect crecido = lugar.adjusted(0, 0, ancho, 0);
    if (crecido.right() > limite.right()) {
        return true;
    }
    for (const QWidget* otro :
         w.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (otro == &w || otro->isWindow() || otro->isHidden()) {
            continue;
        }
        const QRect r = otro->geometry();
        if (r.left() > lugar.right() && SolapanEnVertical(r, lugar) &&
            r.left() <= crecido.right()) {
            return true;
        }
    }
    return false;
}

// The size a placed child asks for at its place: its text's room, a touch height, and for a
// child with a layout of its own what that layout needs.
QSize TamannoPedido(QWidget& w, const QRect& lugar, const QRect& limite) {
    QSize tamanno = w.size();
    if (w.layout() != nullptr) {
        tamanno = tamanno.expandedTo(w.minimumSizeHint());
    }
    tamanno.setHeight(qMax(tamanno.height(), AltoMinimo(w)));
    if (tamanno != w.size()) {
        w.resize(tamanno);
    }
    auto* etiqueta = qobject_cast<QLabel*>(&w);
    QSize falta = FaltaParaTexto(w);
    // A label given a width of its own that its text outgrows wraps inside that width when
    // growing would run into what stands beside it.
    if (etiqueta != nullptr && falta.width() > 0 && !etiqueta->wordWrap() &&
        etiqueta->text().contains(QLatin1Char(' ')) &&
        ChocaAlCrecer(w, lugar, falta.width(), limite)) {
        etiqueta->setWordWrap(true);
        falta = FaltaParaTexto(w);
    }
    // Controls only grow from their design size.
    return (tamanno + falta).expandedTo(w.size());
}

void AjustarContenedor(QWidget& contenedor);

void AjustarHijos(QWidget& contenedor) {
    for (QWidget* hijo : contenedor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!hijo->isWindow() && !ColocaSusHijos(*hijo)) {
            AjustarContenedor(*hijo);
        }
        if (auto* pestannas = qobject_cast<QTabWidget*>(hijo)) {
            for (int i = 0; i < pestannas->count(); ++i) {
                AjustarContenedor(*pestannas->widget(i));
            }
        }
    }
}

void AjustarContenedor(QWidget& contenedor) {
    // Where the children stood before their own insides grew.
    QHash<const QWidget*, QRect> antes;
    for (QWidget* hijo : contenedor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        antes.insert(hijo, hijo->geometry());
    }
    AjustarHijos(contenedor);
    if (contenedor.layout() != nullptr) {
        // A layout gives its controls the room their captions ask for; touch heights are
        // minimums it respects.
        for (QWidget* hijo : contenedor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (const int alto = AltoMinimo(*hijo); alto > hijo->minimumHeight()) {
                hijo->setMinimumHeight(alto);
            }
        }
        return;
    }

    std::vector<Colocado> hijos;
    const QRect limite(QPoint(0, 0), contenedor.size());
    for (QWidget* hijo : contenedor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (hijo->isWindow()) {
            continue;
        }
        const QRect lugar = antes.value(hijo);
        const QSize pedido = TamannoPedido(*hijo, lugar, limite);
        // A caption that needs more room fills what it is given.
        const QRect texto = pedido == hijo->size() ? ZonaVisible(*hijo) : QRect(QPoint(), pedido);
        hijos.push_back({hijo, lugar, QRect(lugar.topLeft(), pedido), !hijo->isHidden(), texto});
    }
    if (hijos.empty()) {
        return;
    }
    // A control grown by its text is moved by nothing else; pushing settles column by column and
    // row by row, one move per round.
    for (int ronda = 0; ronda < RondasMaximas; ++ronda) {
        if (!EmpujarColumnas(hijos) && !EmpujarFilas(hijos)) {
            break;
        }
    }

    // The container keeps the margin it had around what it holds.
    int derechaAntes = 0;
    int abajoAntes = 0;
    int derecha = 0;
    int abajo = 0;
    for (const Colocado& c : hijos) {
        if (c.antes.right() >= limite.right() + 1 || c.antes.bottom() >= limite.bottom() + 1) {
            continue;
        }
        derechaAntes = qMax(derechaAntes, c.antes.right() + 1);
        abajoAntes = qMax(abajoAntes, c.antes.bottom() + 1);
        derecha = qMax(derecha, c.ahora.right() + 1);
        abajo = qMax(abajo, c.ahora.bottom() + 1);
    }
    const QSize nuevo(
        qMax(contenedor.width(), derecha + qMax(0, contenedor.width() - derechaAntes)),
        qMax(contenedor.height(), abajo + qMax(0, contenedor.height() - abajoAntes)));

    for (const Colocado& c : hijos) {
        if (c.ahora.topLeft() != c.antes.topLeft()) {
            c.w->move(c.ahora.topLeft());
        }
        Redimensionar(*c.w, c.ahora.size());
    }
    if (nuevo == contenedor.size()) {
        return;
    }
    if (contenedor.isWindow() && contenedor.minimumSize() != contenedor.maximumSize()) {
        contenedor.setMinimumSize(contenedor.minimumSize().expandedTo(nuevo));
    }
    Redimensionar(contenedor, nuevo);
}

} // namespace

QSize FaltaParaTexto(const QWidget& control) {
    if (const auto* etiqueta = qobject_cast<const QLabel*>(&control)) {
        return EsEtiquetaDeTexto(control) ? FaltaEtiqueta(*etiqueta) : NadaFalta;
    }
    if (const auto* boton = qobject_cast<const QAbstractButton*>(&control)) {
        return FaltaBoton(*boton);
    }
    if (const auto* marco = qobject_cast<const QGroupBox*>(&control)) {
        return FaltaMarco(*marco);
    }
    return NadaFalta;
}

void AjustarTextos(QWidget& ventana) {
    AjustarContenedor(ventana);
    if (QLayout* capa = ventana.layout()) {
        capa->activate();
    }
    // Children with layouts that grew tell their parents through a layout request; a window
    // that ends up smaller than what it holds takes the size it needs.
    const QSize minimo = ventana.minimumSizeHint();
    if (minimo.isValid() &&
        (ventana.width() < minimo.width() || ventana.height() < minimo.height())) {
        ventana.resize(ventana.size().expandedTo(minimo));
    }
}
