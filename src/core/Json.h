#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

// Lenient reader of the backend's JSON answers. It only reads, never writes, and never fails
// towards its caller: it keeps what it could read and the callers test for the keys they need.
//
// Beyond plain JSON it accepts: blanks, "(", ")", stray "/" or "*" and // or /* */ comments
// between tokens; single-quoted strings; keys in either quote or none, with blanks dropped even
// inside quotes and no escapes; missing commas. It reads on after faults instead of stopping:
// - a value that cannot be read (a bad number, "}" where a value belongs) ends the object or
//   array that holds it, keeping the members before it; the enclosing levels continue from
//   where the reader stands, so a trailing "," is not ignored but starts one more member;
// - a repeated key ends its object at that pair, keeping the first;
// - text that ends early keeps what was read, and a number that runs to the end of the text is
//   Empty;
// - "t"/"f" that do not spell true/false read as false, and "n" that does not spell null as
//   Empty, both without moving the reader.
//
// Decisions of this implementation:
// - Nesting is limited to ProfundidadMaximaJSON levels of objects and arrays, the outermost
//   included. A deeper object or array is an unreadable value: the level that holds it ends there
//   and the enclosing levels continue from that position, as with any other unreadable value.
//   This keeps hostile input from exhausting the stack.
// - A "\u" escape whose four characters are not all hexadecimal digits (or that the text cuts
//   short) gives U+FFFD; the four characters are taken either way.
// - A malformed literal inside an array ("tru", "nul") is read as the rules say (false, Empty)
//   without moving the reader; since reading on would repeat it forever, the array keeps that
//   value and ends there.
// - Numbers keep their exact value, normalised: "12.50" reads as 12.5, "1e3" as 1000. A number
//   whose normalised exponent lies outside +/-LimiteExponenteJSON cannot be converted (its plain
//   text would be absurdly long), so it is unreadable like any other unconvertible run.
// - Memory is bounded whatever the answer (measured in the tests: at most 64 MB above idle for an
//   answer at the transports' 32 MiB cap). A text with more than MaxValoresJSON values is refused
//   whole (no tree: a configuration or menu cut short must not be taken as complete); the cap
//   leaves room for a menu of about 3.5 MB (one of 2 MB, 2,300 products with their options, has
//   about 130,000 values). A key longer than MaxLargoClaveJSON characters is unreadable like a
//   bad value, and so is a number run longer than MaxLargoNumeroJSON. Strings with escapes are
//   decoded once into the tree, at their own size; what is copied into the tree (such strings, keys
//   broken by blanks, long numbers) is capped at MaxCaracteresCopiadosJSON characters per text,
//   past which the text is refused whole too. Strings and keys without escapes or blanks are views
//   into the text, never copied.

inline constexpr int ProfundidadMaximaJSON = 512;
// The caps on one text (their values are in JsonLector.cpp).
extern const qsizetype MaxValoresJSON;
extern const qsizetype MaxLargoClaveJSON;
extern const qsizetype MaxLargoNumeroJSON;
extern const qsizetype MaxCaracteresCopiadosJSON;
inline constexpr int LimiteExponenteJSON = 1000;

enum class TipoJSON : quint8 { Vacio, Nulo, Objeto, Arreglo, Texto, Numero, Booleano };

// An exact decimal number: significant digits times a power of ten, with a sign.
class DecimalJSON {
public:
    DecimalJSON() = default; // zero

    // The number grammar of the reader: optional sign, digits with at most one ".", at least one
    // digit, optional exponent ("e" or "E", optional sign, digits). Nothing else, not even blanks.
    // Also for callers that accept numeric texts.
    static std::optional<DecimalJSON> Leer(QStringView texto);

    // Plain decimal form with "." and no exponent, e.g. "-0.25", "1000", "0".
    QString Texto() const;
    // The value when it is a whole number within the 64-bit range.
    std::optional<qint64> Entero64() const;
    // The nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4); nothing when that
    // lies outside the 64-bit range.
    std::optional<qint64> EnteroRedondeado64() const;
    // The nearest double (infinite beyond its range).
    double Doble() const;

    bool EsCero() const { return mantisa == 0 && digitos.isEmpty(); }
    bool EsNegativo() const { return negativo; }
    bool EsEntero() const { return exponente >= 0; }
    // Significant digits without leading or trailing zeros ("0" for zero) and the power of ten
    // they are multiplied by: 12.5 is "125" and -1.
    QString Digitos() const;
    int Exponente() const { return exponente; }

    friend bool operator==(const DecimalJSON& a, const DecimalJSON& b);

private:
    friend class ValorJSON;
    friend class LectorJSON;

    // Up to 19 significant digits live in mantisa; longer ones, as text, in digitos.
    quint64 mantisa = 0;
    QString digitos;
    qint32 exponente = 0;
    bool negativo = false;
};

// One value of a parsed document. Objects and arrays own their members; the tree does not change
// after parsing, so references to members stay valid as long as the root lives.
//
// The whole tree lives in storage held by the root: members side by side in large blocks, and
// strings and keys as views into the parsed text (kept by the root) or, when escapes or dropped
// blanks change them, into the same blocks. Reading a menu thus costs no allocation per value,
// and freeing it none per value either.
class ValorJSON {
public:
    ValorJSON() = default; // Empty
    ValorJSON(ValorJSON&&) noexcept;
    ValorJSON& operator=(ValorJSON&&) noexcept;
    ValorJSON(const ValorJSON&) = delete;
    ValorJSON& operator=(const ValorJSON&) = delete;
    ~ValorJSON();

    TipoJSON Tipo() const { return tipo; }
    bool EsVacio() const { return tipo == TipoJSON::Vacio; }
    bool EsNulo() const { return tipo == TipoJSON::Nulo; }
    bool EsObjeto() const { return tipo == TipoJSON::Objeto; }
    bool EsArreglo() const { return tipo == TipoJSON::Arreglo; }
    bool EsTexto() const { return tipo == TipoJSON::Texto; }
    bool EsNumero() const { return tipo == TipoJSON::Numero; }
    bool EsBooleano() const { return tipo == TipoJSON::Booleano; }

    // Member of an object by exact key; Empty when the key is missing or this is not an object.
    const ValorJSON& Item(const QString& clave) const;
    // Member by position from 1: array elements, or object members in the order read. Empty when
    // out of range or not a container.
    const ValorJSON& Item(int posicion) const;
    // Members of an object or array; 0 for anything else.
    int Cantidad() const { return cantidad; }
    // Keys of an object in the order read; empty for anything else.
    QStringList Claves() const;

    // Members in order (array elements, object values); nothing for scalars.
    using const_iterator = const ValorJSON*;
    const_iterator begin() const { return miembros; }
    const_iterator end() const { return miembros + cantidad; }

    // Strings as they are; numbers in plain decimal form ("1.5"); booleans "true" or "false";
    // an empty text for null, Empty, objects and arrays.
    QString Texto() const;
    // Booleans as they are; a number is true when it is not 0; anything else is false.
    bool Booleano() const;
    // The exact number; nothing when this is not a number (numeric texts: DecimalJSON::Leer).
    std::optional<DecimalJSON> Numero() const;
    // Shorthands for Numero(): nothing (or 0.0) when not a number or, for the integer, not a
    // whole number within the 64-bit range.
    std::optional<qint64> Entero64() const;
    double Doble() const;

private:
    friend class LectorJSON;
    // The storage of a whole tree; only the root holds it.
    struct Arbol;
    using IndiceClaves = QHash<QStringView, qsizetype>;

    TipoJSON tipo = TipoJSON::Vacio;
    bool booleano = false; // Boolean value; for numbers, the sign
    qint32 exponente = 0;  // numbers
    qint32 cantidad = 0;   // members of objects and arrays
    quint64 mantisa = 0;   // numbers up to 19 significant digits
    QStringView texto;     // strings; the digits of longer numbers
    const ValorJSON* miembros = nullptr;
    const QStringView* claves = nullptr;  // objects only, parallel to miembros
    const IndiceClaves* indice = nullptr; // objects only, once they are large
    std::unique_ptr<Arbol> arbol;
};

// Object when the first significant character is "{", array when it is "[", nothing otherwise.
// Never throws; any text gives a result.
std::unique_ptr<ValorJSON> ParsearJSON(const QString& texto);
