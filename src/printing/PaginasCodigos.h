#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// The character tables ESC/POS printers select with ESC t n that the desk can write text in,
// by their n. Any other table is written as Windows-1252, the desk's encoding when a printer's
// commands select none.
enum class PaginaCodigos : unsigned char { PC437 = 0, PC850 = 2, WPC1252 = 16, PC858 = 19 };

// The table a printer reads text in once it has taken these command bytes, starting from
// actual: ESC t n selects table n, ESC @ returns to the printer's own start table, which the
// desk knows nothing about and so takes for Windows-1252.
PaginaCodigos PaginaTrasComando(QByteArrayView comando, PaginaCodigos actual);

// The byte of c in the table, or -1 when the table lacks it.
int ByteEnPagina(char32_t c, PaginaCodigos pagina);

// The nearest character of c for a table that lacks it, or 0 when there is none. One rule for
// every table: typographic marks become their plain form ("‘" "'", "“" '"', "–" "-", "…" ".",
// "•" "·"), "€" becomes "E", a few letters without a decomposition lose their stroke or
// ligature ("Œ" "O", "ł" "l", "ŀ" "l"), and any other character that decomposes into one base
// character and accents becomes that base character ("ŝ" "s", a full-width "Ａ" "A"). The
// caller tries the result in the table and, when it lacks that too, asks again.
char32_t CaracterCercano(char32_t c);

// Appends texto to bytes, one byte per character so widths do not move: each character as its
// byte in the table, else as its nearest character's, else "?". With pc858, the Spanish
// characters leave as the fixed bytes of the PC858 mapping ("º" as the degree sign, 248) and
// every other character as in table 858, whatever table the printer was set to. Text in
// decomposed form is composed first; an accent left on its own is dropped.
void AnnadirTextoEnPagina(QByteArray& bytes, QStringView texto, PaginaCodigos pagina, bool pc858);
