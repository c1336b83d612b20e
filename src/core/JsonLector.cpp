#include "core/Json.h"

#include "core/JsonArbol.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <string_view>

// Sized so that the worst text the transports accept (32 MiB) stays within 64 MB while it is
// read; see Json.h and tests/core/tst_jsonlimites.cpp.
const qsizetype MaxValoresJSON = 220000;
const qsizetype MaxLargoClaveJSON = 4096;
const qsizetype MaxLargoNumeroJSON = 4096;
const qsizetype MaxCaracteresCopiadosJSON = qsizetype(8) * 1024 * 1024;

namespace {

// Objects at least this large are also indexed by key; smaller ones are searched in order,
// which is faster than hashing for the handful of keys most objects have.
constexpr qsizetype MiembrosParaIndice = 16;

bool EsDigito(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

// Walks the text with one position shared by every step. Recursion depth is bounded by
// ProfundidadMaximaJSON, so no input can exhaust the stack.
class LectorJSON {
public:
    static std::unique_ptr<ValorJSON> Leer(const QString& texto) {
        auto arbol = std::make_unique<ValorJSON::Arbol>();
        // The tree keeps the text its views point into. Text that Qt does not own (literals,
        // raw data) is copied, so the tree never depends on memory it cannot keep alive.
        arbol->fuente = texto.isEmpty() || texto.capacity() > 0
                            ? texto
                            : QString(texto.constData(), texto.size());
        LectorJSON lector(*arbol);
        std::unique_ptr<ValorJSON> raiz = lector.LeerRaiz();
        if (lector.excedido) {
            return nullptr;
        }
        if (raiz) {
            raiz->arbol = std::move(arbol);
        }
        return raiz;
    }

private:
    explicit LectorJSON(ValorJSON::Arbol& arbol)
        : arbol(arbol), p(QStringView(arbol.fuente).utf16()), fin(p + arbol.fuente.size()) {}

    std::unique_ptr<ValorJSON> LeerRaiz() {
        Saltar();
        if (p == fin || (*p != u'{' && *p != u'[')) {
            return nullptr;
        }
        auto raiz = std::make_unique<ValorJSON>();
        if (*p == u'{') {
            LeerObjeto(*raiz);
        } else {
            LeerArreglo(*raiz);
        }
        return raiz;
    }

    ValorJSON::Arbol& arbol;
    const char16_t* p;
    const char16_t* const fin;
    int profundidad = 0;
    // Values read so far; past MaxValoresJSON the whole text is refused.
    qsizetype valores = 0;
    qsizetype copiados = 0; // characters of keys, strings and numbers copied into the tree
    bool excedido = false;
    // The key just read was longer than MaxLargoClaveJSON.
    bool claveLarga = false;
    // Members of the containers being read, innermost last.
    // Chunked, not contiguous: a container with a huge number of members never holds its old and
    // new buffers at once while the stack grows (what bounds the memory of the worst texts).
    std::deque<ValorJSON> pilaValores;
    std::deque<QStringView> pilaClaves;
    // Keys and strings that differ from their run of the text are put together here first.
    std::u16string bufferClave;

    // Counts characters about to be copied into the tree; false (and the whole text refused)
    // past MaxCaracteresCopiadosJSON.
    bool Copiar(qsizetype n) {
        copiados += n;
        if (copiados > MaxCaracteresCopiadosJSON) {
            excedido = true;
        }
        return !excedido;
    }

    // A copy of texto in the tree's storage.
    QStringView Guardar(std::u16string_view texto) {
        if (!Copiar(static_cast<qsizetype>(texto.size()))) {
            return {};
        }
        char16_t* const destino = arbol.Reservar<char16_t>(std::max<std::size_t>(texto.size(), 1));
        std::memcpy(destino, texto.data(), texto.size() * sizeof(char16_t));
        return QStringView(destino, static_cast<qsizetype>(texto.size()));
    }

    bool Quedan(qsizetype n) const { return fin - p >= n; }

    // Blanks, line breaks, tabs, parentheses, comments and stray "/" or "*".
    void Saltar() {
        while (p < fin) {
            switch (*p) {
            case u' ':
            case u'\t':
            case u'\r':
            case u'\n':
            case u'(':
            case u')':
            case u'*':
                ++p;
                break;
            case u'/':
                if (Quedan(2) && p[1] == u'/') {
                    p += 2;
                    while (p < fin && *p != u'\r' && *p != u'\n') {
                        ++p;
                    }
                } else if (Quedan(2) && p[1] == u'*') {
                    p += 2;
                    while (p < fin && !(*p == u'*' && Quedan(2) && p[1] == u'/')) {
                        ++p;
                    }
                    p = p < fin ? p + 2 : fin;
                } else {
                    ++p;
                }
                break;
            default:
                return;
            }
        }
    }

    bool Empieza(QStringView palabra) const {
        return Quedan(palabra.size()) && QStringView(p, palabra.size()) == palabra;
    }

    // False when the value is unreadable, which ends the enclosing object or array.
    bool LeerValor(ValorJSON& v) {
        Saltar();
        if (p == fin) {
            return true; // an empty number run that reaches the end: Empty
        }
        if (excedido || ++valores > MaxValoresJSON) {
            excedido = true;
            return false;
        }
        switch (*p) {
        case u'{':
            if (profundidad >= ProfundidadMaximaJSON) {
                return false;
            }
            LeerObjeto(v);
            return true;
        case u'[':
            if (profundidad >= ProfundidadMaximaJSON) {
                return false;
            }
            LeerArreglo(v);
            return true;
        case u'"':
        case u'\'':
            LeerCadena(v);
            return true;
        case u't':
        case u'f':
            v.tipo = TipoJSON::Booleano;
            if (Empieza(u"true")) {
                v.booleano = true;
                p += 4;
            } else if (Empieza(u"false")) {
                p += 5;
            }
            return true;
        case u'n':
            if (Empieza(u"null")) {
                v.tipo = TipoJSON::Nulo;
                p += 4;
            }
            return true;
        default:
            return LeerNumero(v);
        }
    }

    void LeerObjeto(ValorJSON& v) {
        ++profundidad;
        ++p;
        // Members gather on the shared stacks and move into the object, sized once, at its end.
        const size_t base = pilaValores.size();
        const size_t baseClaves = pilaClaves.size();
        ValorJSON::IndiceClaves indice; // once the object is large
        for (;;) {
            Saltar();
            if (p == fin) {
                break;
            }
            if (*p == u'}') {
                ++p;
                break;
            }
            if (*p == u',') {
                ++p;
                Saltar();
            }
            if (p == fin) {
                break;
            }
            const QStringView clave = LeerClave();
            if (claveLarga) {
                claveLarga = false;
                break; // an unreadable key, as an unreadable value
            }
            ValorJSON miembro;
            if (!LeerValor(miembro) || Repetida(baseClaves, indice, clave)) {
                break;
            }
            pilaValores.push_back(std::move(miembro));
            pilaClaves.push_back(clave);
            const auto cantidad = static_cast<qsizetype>(pilaClaves.size() - baseClaves);
            if (!indice.isEmpty()) {
                indice.insert(pilaClaves.back(), cantidad - 1);
            } else if (cantidad == MiembrosParaIndice) {
                indice.reserve(MiembrosParaIndice * 2);
                for (qsizetype i = 0; i < cantidad; ++i) {
                    indice.insert(pilaClaves[baseClaves + static_cast<size_t>(i)], i);
                }
            }
        }
        v.tipo = TipoJSON::Objeto;
        const size_t cantidad = pilaClaves.size() - baseClaves;
        if (cantidad > 0) {
            QStringView* const claves = arbol.Reservar<QStringView>(cantidad);
            std::uninitialized_copy(pilaClaves.begin() + static_cast<std::ptrdiff_t>(baseClaves),
                                    pilaClaves.end(), claves);
            v.claves = claves;
        }
        pilaClaves.resize(baseClaves);
        Desapilar(base, v);
        if (!indice.isEmpty()) {
            v.indice = &arbol.indices.emplace_back(std::move(indice));
        }
        --profundidad;
    }

    bool Repetida(size_t base, const ValorJSON::IndiceClaves& indice, QStringView clave) const {
        if (!indice.isEmpty()) {
            return indice.contains(clave);
        }
        return std::find(pilaClaves.begin() + static_cast<std::ptrdiff_t>(base), pilaClaves.end(),
                         clave) != pilaClaves.end();
    }

    // The members on top of the stack move, side by side, into the tree's storage.
    void Desapilar(size_t base, ValorJSON& contenedor) {
        const size_t cantidad = pilaValores.size() - base;
        if (cantidad > 0) {
            ValorJSON* const miembros = arbol.Reservar<ValorJSON>(cantidad);
            for (size_t i = 0; i < cantidad; ++i) {
                new (miembros + i) ValorJSON(std::move(pilaValores[base + i]));
            }
            contenedor.miembros = miembros;
            contenedor.cantidad = static_cast<qint32>(cantidad);
        }
        pilaValores.resize(base);
    }

    void LeerArreglo(ValorJSON& v) {
        ++profundidad;
        ++p;
        const size_t base = pilaValores.size();
        for (;;) {
            Saltar();
            if (p == fin) {
                break;
            }
            if (*p == u']') {
                ++p;
                break;
            }
            if (*p == u',') {
                ++p;
                Saltar();
            }
            if (p == fin) {
                break;
            }
            const char16_t* const antes = p;
            ValorJSON miembro;
            if (!LeerValor(miembro)) {
                break;
            }
            pilaValores.push_back(std::move(miembro));
            if (p == antes) {
                break; // a malformed literal: reading on would give it again forever
            }
        }
        v.tipo = TipoJSON::Arreglo;
        Desapilar(base, v);
        --profundidad;
    }

    // Quotes of each kind toggle separately and are not part of the key; blanks are dropped even
    // inside quotes; there are no escapes. A key made of one run of the text is a view into it.
    QStringView LeerClave() {
        Saltar();
        const char16_t* primero = nullptr;
        qsizetype largoPrimero = 0;
        bool varios = false;
        bool dobles = false;
        bool simples = false;
        const char16_t* tramo = p;
        qsizetype largoTotal = 0;
        const auto cerrarTramo = [&] {
            const qsizetype largo = p - tramo;
            if (largo == 0) {
                return;
            }
            largoTotal += largo;
            if (largoTotal > MaxLargoClaveJSON) {
                claveLarga = true;
                return;
            }
            if (primero == nullptr) {
                primero = tramo;
                largoPrimero = largo;
                return;
            }
            if (!varios) {
                bufferClave.assign(primero, static_cast<size_t>(largoPrimero));
                varios = true;
            }
            bufferClave.append(tramo, static_cast<size_t>(largo));
        };
        const auto clave = [&] {
            if (claveLarga) {
                return QStringView();
            }
            return varios ? Guardar(bufferClave) : QStringView(primero, largoPrimero);
        };
        while (p < fin) {
            const char16_t c = *p;
            if (c == u'"' || c == u'\'') {
                cerrarTramo();
                bool& abierta = c == u'"' ? dobles : simples;
                abierta = !abierta;
                ++p;
                if (!abierta) {
                    Saltar();
                    if (p == fin || *p != u':') {
                        return clave();
                    }
                }
                tramo = p;
            } else if (c == u':' && !dobles && !simples) {
                cerrarTramo();
                ++p;
                return clave();
            } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                cerrarTramo();
                ++p;
                tramo = p;
            } else {
                ++p;
            }
        }
        cerrarTramo();
        return clave();
    }

    void LeerCadena(ValorJSON& v) {
        v.tipo = TipoJSON::Texto;
        const char16_t delimitador = *p++;
        const char16_t* tramo = p;
        const auto avanzar = [&] {
            while (p < fin && *p != delimitador && *p != u'\\') {
                ++p;
            }
        };
        avanzar();
        if (p == fin || *p == delimitador) {
            // No escapes: the run itself.
            v.texto = QStringView(tramo, p);
            if (p < fin) {
                ++p;
            }
            return;
        }
        // Escapes only shorten the text: count the result first, then decode it straight into the
        // tree, so a long escaped string costs its own size once, not a growing buffer as well.
        const char16_t* const escapada = p;
        qsizetype largo = p - tramo;
        while (p < fin && *p != delimitador) {
            if (*p == u'\\') {
                ++p;
                if (p == fin) {
                    break;
                }
                const char16_t c = *p++;
                if (c == u'u') {
                    p += std::min<qsizetype>(4, fin - p);
                }
                ++largo;
            } else {
                ++p;
                ++largo;
            }
        }
        p = escapada;
        if (!Copiar(largo)) {
            p = fin; // nothing more is read: the text is refused
            return;
        }
        char16_t* const destino =
            arbol.Reservar<char16_t>(std::max<std::size_t>(static_cast<std::size_t>(largo), 1));
        char16_t* d = destino;
        const auto copiar = [&] {
            std::memcpy(d, tramo, static_cast<std::size_t>(p - tramo) * sizeof(char16_t));
            d += p - tramo;
        };
        for (;;) {
            copiar();
            if (p == fin) {
                break;
            }
            if (*p == delimitador) {
                ++p;
                break;
            }
            ++p; // the backslash
            if (p == fin) {
                break;
            }
            switch (const char16_t c = *p++) {
            case u'b':
                *d++ = 8;
                break;
            case u'f':
                *d++ = 12;
                break;
            case u'n':
                *d++ = 10;
                break;
            case u'r':
                *d++ = 13;
                break;
            case u't':
                *d++ = 9;
                break;
            case u'u':
                *d++ = LeerCodigo().unicode();
                break;
            default:
                *d++ = c;
                break;
            }
            tramo = p;
            avanzar();
        }
        v.texto = QStringView(destino, d - destino);
    }

    // The four characters after "\u", taken whatever they are.
    QChar LeerCodigo() {
        unsigned codigo = 0;
        bool valido = Quedan(4);
        for (int i = 0; i < 4 && p < fin; ++i, ++p) {
            const char16_t c = *p;
            unsigned cifra = 0;
            if (c >= u'0' && c <= u'9') {
                cifra = c - u'0';
            } else if (c >= u'a' && c <= u'f') {
                cifra = c - u'a' + 10;
            } else if (c >= u'A' && c <= u'F') {
                cifra = c - u'A' + 10;
            } else {
                valido = false;
            }
            codigo = codigo * 16 + cifra;
        }
        return valido ? QChar(static_cast<char16_t>(codigo)) : QChar(QChar::ReplacementCharacter);
    }

    static bool EsDeNumero(char16_t c) {
        return EsDigito(c) || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
    }

    bool LeerNumero(ValorJSON& v) {
        const char16_t* const inicio = p;
        while (p < fin && EsDeNumero(*p)) {
            ++p;
        }
        if (p == fin) {
            return true; // a run that reaches the end is not converted: Empty
        }
        if (p - inicio > MaxLargoNumeroJSON) {
            return false;
        }
        const auto numero = DecimalJSON::Leer(QStringView(inicio, p));
        if (!numero) {
            return false;
        }
        v.tipo = TipoJSON::Numero;
        v.mantisa = numero->mantisa;
        if (!numero->digitos.isEmpty()) {
            v.texto = Guardar(std::u16string_view(QStringView(numero->digitos).utf16(),
                                                  static_cast<size_t>(numero->digitos.size())));
        }
        v.exponente = numero->exponente;
        v.booleano = numero->negativo;
        return true;
    }
};

std::unique_ptr<ValorJSON> ParsearJSON(const QString& texto) {
    return LectorJSON::Leer(texto);
}
