/*
 * Recortes walks every visible widget of a window, leaving out the parts of compound controls. For
 * a label, button or group box it builds a Texto, which pairs the room the control gives its
 * caption with the size the caption needs. RevisarTexto then checks it in order: too small,
 * covered by a sibling (Tapa), or cut by an enclosing widget (CortadoPorContenedores). Tab bars
 * are checked tab by tab in RevisarPestannas instead. Each problem found is appended as one line,
 * so an empty list means every caption fits. The functions keep no state between calls.
 */
#pragma once

// What a user sees of each caption: for every visible label, button, check box, option button,
// group title and tab of a window, the text's size with the control's font (wrapped where the
// control wraps) against the room the control gives it, and whether a neighbour or the edge of
// what holds it covers part of it. Measured here on its own, not with the desk's fitting code.

#include "core/ui/BotonColor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>

#include <optional>

namespace medida {

using namespace Qt::StringLiterals;

// Falls back to the class name so that unnamed widgets are still identifiable in failure lines.
inline QString Nombre(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                    : w.objectName();
}

// Gives a width-by-height string; for example, QSize(120, 18) gives "120x18".
inline QString Tamanno(QSize s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Inside a compound control (a date picker's buttons, a list's editors): not a caption.
inline bool DentroDeCompuesto(const QWidget& w) {
    // The walk stops at the first window, so a compound control outside the widget's own window
    // never excludes it.
    for (const QWidget* p = w.parentWidget(); p != nullptr && !p->isWindow();
         p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
            qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QTabBar*>(p)) {
            return true;
        }
    }
    return false;
}

struct Texto {
    // Coordinates relative to the control; Tapa and CortadoPorContenedores translate them into
    // parent coordinates.
    QRect sitio;     // the room for the text, in the control's coordinates
    QSize necesario; // the text's size
    // Used by RevisarTexto to place the needed size inside the room and so find where the text is
    // actually drawn.
    Qt::Alignment alineacion;
};

inline std::optional<Texto> TextoDeEtiqueta(const QLabel& e) {
    // Labels with no text, and labels showing a pixmap, have no caption to measure.
    if (e.text().isEmpty() || !e.pixmap().isNull()) {
        return std::nullopt;
    }
    const int m = e.margin();
    // contentsRect already leaves out the frame and contents margins, and margin() insets every
    // side further. A 100x20 contents rect with margin 2 leaves 96x16.
    QRect sitio = e.contentsRect().adjusted(m, m, -m, -m);
    const QFontMetrics fm(e.font());
    // For a wrapping label the width is limited to the room while the height is left open (1 <<
    // 20), so the result is the height that wrapping needs. Otherwise the text is measured
    // unwrapped, with tabs expanded.
    const QSize necesario = e.wordWrap()
                                ? fm.boundingRect(QRect(0, 0, sitio.width(), 1 << 20),
                                                  Qt::TextWordWrap | Qt::TextExpandTabs, e.text())
                                      .size()
                                : fm.size(Qt::TextExpandTabs, e.text());
    return Texto{sitio, necesario, e.alignment()};
}

inline std::optional<Texto> TextoDeBoton(const QAbstractButton& b) {
    if (b.text().isEmpty()) {
        return std::nullopt;
    }
    // The style option mirrors the button's state and features, so that subElementRect returns the
    // contents rectangle the style itself would use for this button.
    QStyleOptionButton op;
    op.initFrom(&b);
    op.text = b.text();
    QStyle::SubElement contenido;
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
    if (const auto* p = qobject_cast<const QPushButton*>(&b)) {
        contenido = QStyle::SE_PushButtonContents;
        alineacion = Qt::AlignCenter;
        if (p->isDefault()) {
            op.features |= QStyleOptionButton::DefaultButton;
        }
        if (p->autoDefault()) {
            op.features |= QStyleOptionButton::AutoDefaultButton;
        }
    } else if (qobject_cast<const QCheckBox*>(&b)) {
        contenido = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(&b)) {
        contenido = QStyle::SE_RadioButtonContents;
    } else {
        // Buttons of any other kind, such as tool buttons, are not measured.
        return std::nullopt;
    }
    const QRect sitio = b.style()->subElementRect(contenido, &op, &b);
    const QFontMetrics fm(b.font());
    // This check is reached only by a BotonColor that is also a push button, check box or radio
    // button, because every other button has already returned.
    if (qobject_cast<const BotonColor*>(&b)) {
        // Draws its caption wrapped, two pixels in from each side.
        const QRect zona = sitio.adjusted(2, 0, -2, 0);
        return Texto{zona,
                     fm.boundingRect(QRect(0, 0, zona.width(), 1 << 20),
                                     Qt::AlignCenter | Qt::TextWordWrap, b.text())
                         .size(),
                     Qt::AlignCenter};
    }
    // TextShowMnemonic drops the '&' marker from the measured width. An icon's width is added to
    // the text's width; no spacing between icon and text is added.
    QSize necesario = fm.size(Qt::TextShowMnemonic, b.text());
    if (!b.icon().isNull()) {
        necesario.rwidth() += b.iconSize().width();
    }
    return Texto{sitio, necesario, alineacion};
}

inline std::optional<Texto> TextoDeMarco(const QGroupBox& g) {
    if (g.title().isEmpty()) {
        return std::nullopt;
    }
    QStyleOptionGroupBox op;
    op.initFrom(&g);
    op.text = g.title();
    // The style computes the label rectangle from these fields, so they are filled in just as the
    // group box would fill them.
    op.lineWidth = 1;
    op.textAlignment = Qt::Alignment(g.alignment());
    op.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect etiqueta =
        g.style()->subControlRect(QStyle::CC_GroupBox, &op, QStyle::SC_GroupBoxLabel, &g);
    // The title may use the frame's whole width from where it starts.
    const QRect sitio(etiqueta.left(), etiqueta.top(), g.width() - etiqueta.left(),
                      etiqueta.height());
    const QSize necesario = QFontMetrics(g.font()).size(Qt::TextShowMnemonic, g.title());
    return Texto{sitio, necesario, Qt::AlignLeft | Qt::AlignVCenter};
}

// A visible sibling over part of r (in the parent's coordinates), or null. Siblings that hold
// the whole control (a background) do not count.
inline const QWidget* Tapa(const QWidget& control, const QRect& r) {
    const QWidget* padre = control.parentWidget();
    if (padre == nullptr) {
        return nullptr;
    }
    // Only direct siblings are candidates. The control itself, separate windows and hidden widgets
    // are skipped.
    for (const QWidget* otro : padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (otro == &control || otro->isWindow() || !otro->isVisible()) {
            continue;
        }
        // A sibling whose rectangle contains the control's entire geometry, such as a background
        // panel, does not count as covering it.
        if (otro->geometry().contains(control.geometry())) {
            continue;
        }
        // The first overlapping sibling in findChildren order is returned, so only one neighbour
        // is ever reported per caption.
        if (otro->geometry().intersects(r)) {
            return otro;
        }
    }
    return nullptr;
}

// The part of r (control coordinates) that the control's ancestors up to its window cut off.
inline bool CortadoPorContenedores(const QWidget& control, const QRect& r) {
    // r is moved into the parent's coordinates. At each level it must lie within that widget's own
    // rectangle, and is then shifted by the widget's position to reach the next level. The window
    // is the last widget checked.
    QRect enPadre = r.translated(control.pos());
    for (const QWidget* w = control.parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (!QRect(QPoint(0, 0), w->size()).contains(enPadre)) {
            return true;
        }
        if (w->isWindow()) {
            break;
        }
        enPadre.translate(w->pos());
    }
    return false;
}

inline void RevisarTexto(const QWidget& w, const QString& que, const Texto& t,
                         const QString& ventana, QStringList& fallos) {
    const QString cabeza = ventana + u": "_s + que;
    // An overflow is reported on its own and ends the check, so one caption never yields more than
    // one line.
    if (t.necesario.width() > t.sitio.width() || t.necesario.height() > t.sitio.height()) {
        fallos.append(
            cabeza +
            QStringLiteral(" needs %1, has %2").arg(Tamanno(t.necesario), Tamanno(t.sitio.size())));
        return;
    }
    // Places the needed size inside the room by alignment; for example, a centred 60x16 in a
    // 100x24 room at the origin gives (20,4,60,16).
    const QRect texto = QStyle::alignedRect(Qt::LeftToRight, t.alineacion, t.necesario, t.sitio);
    // Tapa expects parent coordinates, hence the shift by the control's position.
    if (const QWidget* otro = Tapa(w, texto.translated(w.pos()))) {
        fallos.append(cabeza + QStringLiteral(" (text %1 at %2,%3) is covered by %4 at %5,%6 %7")
                                   .arg(Tamanno(texto.size()))
                                   .arg(texto.x() + w.x())
                                   .arg(texto.y() + w.y())
                                   .arg(Nombre(*otro))
                                   .arg(otro->x())
                                   .arg(otro->y())
                                   .arg(Tamanno(otro->size())));
        return;
    }
    if (CortadoPorContenedores(w, texto)) {
        fallos.append(cabeza + QStringLiteral(" (text %1) is cut by the edge of %2 %3")
                                   .arg(Tamanno(texto.size()), Nombre(*w.parentWidget()),
                                        Tamanno(w.parentWidget()->size())));
    }
}

inline void RevisarPestannas(const QTabBar& barra, const QString& ventana, QStringList& fallos) {
    for (int i = 0; i < barra.count(); ++i) {
        if (!barra.isTabVisible(i)) {
            continue;
        }
        QStyleOptionTab op;
        op.initFrom(&barra);
        // Setting rect to this tab's rectangle makes SE_TabBarTabText return the text area of this
        // tab alone.
        op.rect = barra.tabRect(i);
        op.text = barra.tabText(i);
        op.shape = barra.shape();
        const QRect sitio = barra.style()->subElementRect(QStyle::SE_TabBarTabText, &op, &barra);
        const QSize necesario = QFontMetrics(barra.font()).size(Qt::TextShowMnemonic, op.text);
        const QString que = Nombre(barra) + u" tab '"_s + op.text + u"'"_s;
        if (necesario.width() > sitio.width() || necesario.height() > sitio.height()) {
            fallos.append(
                ventana + u": "_s + que +
                QStringLiteral(" needs %1, has %2").arg(Tamanno(necesario), Tamanno(sitio.size())));
        } else if (!barra.rect().contains(op.rect)) {
            fallos.append(ventana + u": "_s + que + u" is cut by the tab bar's edge"_s);
        }
    }
}

// Every clipped caption of the window, one line each naming the window, the control and sizes.
inline QStringList Recortes(const QWidget& ventana) {
    QStringList fallos;
    const QString nombreVentana = Nombre(ventana);
    // findChildren is recursive. The window comparison drops widgets that belong to child windows,
    // such as dialogs parented to this one.
    for (const QWidget* w : ventana.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != &ventana || DentroDeCompuesto(*w)) {
            continue;
        }
        std::optional<Texto> t;
        if (const auto* e = qobject_cast<const QLabel*>(w)) {
            t = TextoDeEtiqueta(*e);
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            t = TextoDeBoton(*b);
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            t = TextoDeMarco(*g);
        } else if (const auto* barra = qobject_cast<const QTabBar*>(w)) {
            RevisarPestannas(*barra, nombreVentana, fallos);
        }
        if (t) {
            // Group boxes have no "text" property, so their "title" is used. The caption is cut to
            // 40 characters to keep each failure line short.
            const QString texto = w->property("text").toString().isEmpty()
                                      ? w->property("title").toString()
                                      : w->property("text").toString();
            RevisarTexto(*w, Nombre(*w) + u" '"_s + texto.left(40) + u"'"_s, *t, nombreVentana,
                         fallos);
        }
    }
    return fallos;
}

} // namespace medida
