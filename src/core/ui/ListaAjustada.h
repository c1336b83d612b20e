#pragma once

class QAbstractItemView;
class QLabel;
class QListWidget;
class QTreeWidget;

// Lists that fit what they hold. The columns of a multi-column list take the width of their
// contents and one column (the reason, the free text) takes the rest, so the layout holds when
// the window is resized; the list asks for the room its fixed columns need. Every cell shows its
// whole text on hover, and a line under the list (named "labDetalle" + the list's name) shows
// every column of the selected row, wrapped. The line goes right after the list in its layout.
QLabel* AjustarLista(QTreeWidget& lista, int columnaEstirada);
// A list of ready-made lines: whole line on hover and in the detail line.
QLabel* AjustarLista(QListWidget& lista);

// The detail text of the current row: "Header: value" per column, or the line itself.
class QString;
QString TextoDetalle(const QTreeWidget& lista);
