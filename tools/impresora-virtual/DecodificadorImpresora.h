#pragma once

#include "LecturaCaracteres.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What an ESC/POS printer makes of the bytes it receives, as readable text. Text bytes are read
// in the character table in force; the commands the desk's tickets use become markers:
//   ESC @        [INICIO]          (the table and print size go back to their start values)
//   ESC t n      [TABLA n]         (bytes 128-255 are then read in table n)
//   ESC ! n      [GRANDE] when n asks for double height or width, otherwise [NORMAL]
//   GS ! n       [GRANDE] when n is not 0, otherwise [NORMAL]
//   ESC d n      [AVANCE n]
//   GS V m [n]   [CORTE]
// LF and CR stay as they are. A few other common commands with fixed arguments are shown by
// name ("[ESC E 1]"); any other control byte, and a byte the table in force has no character
// for, is shown in hexadecimal ("[1b]", "[81]"). A command cut short by the end of the bytes is
// shown as "[incompleto: 1b 74]".
//
// Header only, so the tests that read tickets use exactly this reading.
class DecodificadorImpresora {
public:
    // tablaInicial: the table the printer starts with and returns to at ESC @ (printers leave
    // the factory with table 0, PC437).
    explicit DecodificadorImpresora(int tablaInicial = 0) : tablaInicial_(tablaInicial) {}

    // The tickets of one job: each ends with its cut. What follows the last cut is a ticket of
    // its own when it prints anything (text, a line feed, a paper feed); markers alone, such as
    // an initialisation sent after the cut, join the previous ticket.
    QStringList Tickets(const QByteArray& bytes) const {
        Lectura lectura(tablaInicial_);
        for (qsizetype i = 0; i < bytes.size();) {
            i = lectura.Paso(bytes, i);
        }
        return lectura.Terminar();
    }

    // The whole job as one text.
    QString Texto(const QByteArray& bytes) const { return Tickets(bytes).join(QString()); }

private:
    class Lectura {
    public:
        explicit Lectura(int tablaInicial) : tablaInicial_(tablaInicial), tabla_(tablaInicial) {}

        // Reads the command or character at i and returns where the next one starts.
        qsizetype Paso(const QByteArray& bytes, qsizetype i) {
            const unsigned char b = Byte(bytes, i);
            if (b == 0x1B || b == 0x1D) {
                return Comando(bytes, i);
            }
            if (b == '\n' || b == '\r') {
                Contenido(QString(QLatin1Char(static_cast<char>(b))));
            } else if (b < 0x20) {
                Contenido(Hex(b));
            } else {
                Contenido(CaracterImpreso(tabla_, b));
            }
            return i + 1;
        }

        QStringList Terminar() {
            if (!actual_.isEmpty()) {
                if (conContenido_ || tickets_.isEmpty()) {
                    tickets_.append(actual_);
                } else {
                    tickets_.last() += actual_;
                }
            }
            return tickets_;
        }

    private:
        static unsigned char Byte(const QByteArray& bytes, qsizetype i) {
            return static_cast<unsigned char>(bytes.at(i));
        }
        static QString Hex(unsigned char b) {
            return QStringLiteral("[%1]").arg(b, 2, 16, QLatin1Char('0'));
        }

        void Marca(const QString& marca) { actual_ += marca; }
        void Contenido(const QString& texto) {
            actual_ += texto;
            conContenido_ = true;
        }

        // Arguments after ESC c or GS c, or -1 for commands this reading does not know.
        static int Argumentos(unsigned char prefijo, unsigned char c, unsigned char primero) {
            if (prefijo == 0x1B) {
                switch (c) {
                case '@':
                case '2':
                case '<':
                    return 0;
                case 't':
                case '!':
                case 'd':
                case 'E':
                case '-':
                case 'a':
                case 'M':
                case 'G':
                case '{':
                case '3':
                case 'J':
                case 'R':
                case 'r':
                case 'e':
                case 'V':
                    return 1;
                case 'p':
                    return 3;
                default:
                    return -1;
                }
            }
            switch (c) {
            case 'V':
                // Function A (m 0, 1, 48, 49) has no feed amount; B, C and D have one.
                return (primero == 65 || primero == 66 || primero == 97 || primero == 98 ||
                        primero == 103 || primero == 104)
                           ? 2
                           : 1;
            case '!':
            case 'B':
                return 1;
            case 'L':
                return 2;
            default:
                return -1;
            }
        }

        qsizetype Comando(const QByteArray& bytes, qsizetype i) {
            const unsigned char prefijo = Byte(bytes, i);
            if (i + 1 >= bytes.size()) {
                Marca(QStringLiteral("[incompleto: %1]").arg(prefijo, 2, 16, QLatin1Char('0')));
                return i + 1;
            }
            const unsigned char c = Byte(bytes, i + 1);
            const unsigned char primero = i + 2 < bytes.size() ? Byte(bytes, i + 2) : 0;
            const int argumentos = Argumentos(prefijo, c, primero);
            if (argumentos < 0) {
                Contenido(Hex(prefijo));
                return i + 1;
            }
            if (i + 2 + argumentos > bytes.size()) {
                QString resto;
                for (qsizetype j = i; j < bytes.size(); ++j) {
                    resto += QStringLiteral("%1%2")
                                 .arg(j == i ? QString() : QStringLiteral(" "))
                                 .arg(Byte(bytes, j), 2, 16, QLatin1Char('0'));
                }
                Marca(QStringLiteral("[incompleto: ") + resto + u']');
                return bytes.size();
            }
            const unsigned char n = primero;
            if (prefijo == 0x1B) {
                switch (c) {
                case '@':
                    tabla_ = tablaInicial_;
                    Marca(QStringLiteral("[INICIO]"));
                    break;
                case 't':
                    tabla_ = n;
                    Marca(QStringLiteral("[TABLA %1]").arg(n));
                    break;
                case '!':
                    // Bit 4 is double height, bit 5 double width.
                    Marca((n & 0x30) != 0 ? QStringLiteral("[GRANDE]")
                                          : QStringLiteral("[NORMAL]"));
                    break;
                case 'd':
                    Contenido(QStringLiteral("[AVANCE %1]").arg(n));
                    break;
                default:
                    Marca(Nombre(bytes, i, argumentos));
                    break;
                }
            } else if (c == 'V') {
                Marca(QStringLiteral("[CORTE]"));
                tickets_.append(actual_);
                actual_.clear();
                conContenido_ = false;
            } else if (c == '!') {
                Marca(n != 0 ? QStringLiteral("[GRANDE]") : QStringLiteral("[NORMAL]"));
            } else {
                Marca(Nombre(bytes, i, argumentos));
            }
            return i + 2 + argumentos;
        }

        static QString Nombre(const QByteArray& bytes, qsizetype i, int argumentos) {
            QString nombre =
                Byte(bytes, i) == 0x1B ? QStringLiteral("[ESC ") : QStringLiteral("[GS ");
            nombre += QLatin1Char(static_cast<char>(Byte(bytes, i + 1)));
            for (int k = 0; k < argumentos; ++k) {
                nombre += u' ' + QString::number(Byte(bytes, i + 2 + k));
            }
            return nombre + u']';
        }

        const int tablaInicial_;
        int tabla_;
        QString actual_;
        bool conContenido_ = false;
        QStringList tickets_;
    };

    int tablaInicial_;
};
