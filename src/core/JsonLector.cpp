#include "core/Json.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>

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
    explicit LectorJSON(QStringView texto) : p(texto.utf16()), fin(p + texto.size()) {}

    std::unique_ptr<ValorJSON> Leer() {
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

private:
    const char16_t* p;
    const char16_t* const fin;
    int profundidad = 0;
    // Members of the containers being read, innermost last.
    std::vector<ValorJSON> pilaValores;
    std::vector<QString> pilaClaves;
    std::u16string bufferClave;
    std::array<QString, 512> clavesRecientes;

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
        QHash<QString, qsizetype> indice; // once the object is large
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
            QString clave = LeerClave();
            ValorJSON miembro;
            if (!LeerValor(miembro) || Repetida(baseClaves, indice, clave)) {
                break;
            }
            pilaValores.push_back(std::move(miembro));
            pilaClaves.push_back(std::move(clave));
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
        v.contenedor = std::make_unique<ValorJSON::Contenedor>();
        ValorJSON::Contenedor& c = *v.contenedor;
        c.claves.reserve(static_cast<qsizetype>(pilaClaves.size() - baseClaves));
        for (size_t i = baseClaves; i < pilaClaves.size(); ++i) {
            c.claves.append(std::move(pilaClaves[i]));
        }
        pilaClaves.resize(baseClaves);
        Desapilar(base, c.miembros);
        c.indice = std::move(indice);
        --profundidad;
    }

    bool Repetida(size_t base, const QHash<QString, qsizetype>& indice,
                  const QString& clave) const {
        if (!indice.isEmpty()) {
            return indice.contains(clave);
        }
        return std::find(pilaClaves.begin() + static_cast<std::ptrdiff_t>(base), pilaClaves.end(),
                         clave) != pilaClaves.end();
    }

    void Desapilar(size_t base, std::vector<ValorJSON>& destino) {
        destino.reserve(pilaValores.size() - base);
        std::move(pilaValores.begin() + static_cast<std::ptrdiff_t>(base), pilaValores.end(),
                  std::back_inserter(destino));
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
        v.contenedor = std::make_unique<ValorJSON::Contenedor>();
        Desapilar(base, v.contenedor->miembros);
        --profundidad;
    }

    // Quotes of each kind toggle separately and are not part of the key; blanks are dropped even
    // inside quotes; there are no escapes.
    QString LeerClave() {
        Saltar();
        bufferClave.clear();
        bool dobles = false;
        bool simples = false;
        const char16_t* tramo = p;
        const auto cerrarTramo = [&] {
            bufferClave.append(tramo, static_cast<size_t>(p - tramo));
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
                        return Compartida(bufferClave);
                    }
                }
                tramo = p;
            } else if (c == u':' && !dobles && !simples) {
                cerrarTramo();
                ++p;
                return Compartida(bufferClave);
            } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                cerrarTramo();
                ++p;
                tramo = p;
            } else {
                ++p;
            }
        }
        cerrarTramo();
        return Compartida(bufferClave);
    }

    // The same keys come back in every element of a list: hand out one shared copy of each
    // recent key instead of a new one per member.
    QString Compartida(std::u16string_view texto) {
        size_t h = texto.size();
        for (const char16_t c : texto) {
            h = h * 31 + c;
        }
        QString& guardada = clavesRecientes[h % clavesRecientes.size()];
        const QStringView vista(texto.data(), static_cast<qsizetype>(texto.size()));
        if (guardada != vista) {
            guardada = vista.toString();
        }
        return guardada;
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
            // No escapes: one copy of the whole run.
            v.texto = QStringView(tramo, p).toString();
            if (p < fin) {
                ++p;
            }
            return;
        }
        QString& s = v.texto;
        s.reserve((p - tramo) + 16);
        for (;;) {
            s.append(QStringView(tramo, p));
            if (p == fin) {
                return;
            }
            if (*p == delimitador) {
                ++p;
                return;
            }
            ++p; // the backslash
            if (p == fin) {
                return;
            }
            switch (const char16_t c = *p++) {
            case u'b':
                s.append(QChar(8));
                break;
            case u'f':
                s.append(QChar(12));
                break;
            case u'n':
                s.append(QChar(10));
                break;
            case u'r':
                s.append(QChar(13));
                break;
            case u't':
                s.append(QChar(9));
                break;
            case u'u':
                s.append(LeerCodigo());
                break;
            default:
                s.append(QChar(c));
                break;
            }
            tramo = p;
            avanzar();
        }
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
        const auto numero = DecimalJSON::Leer(QStringView(inicio, p));
        if (!numero) {
            return false;
        }
        v.tipo = TipoJSON::Numero;
        v.mantisa = numero->mantisa;
        v.texto = numero->digitos;
        v.exponente = numero->exponente;
        v.booleano = numero->negativo;
        return true;
    }
};

std::unique_ptr<ValorJSON> ParsearJSON(const QString& texto) {
    return LectorJSON(texto).Leer();
}
