#pragma once

// Texts of the program are single-byte characters with the meaning of Windows code page 1252;
// Qt speaks UTF-16. These are the only places where the two meet.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

// Every byte has a character: the five bytes that code page 1252 leaves undefined map to the
// control characters of the same code, so that any text survives a round trip.
char16_t Cp1252ToUnicode(unsigned char byte);

QString FromCp1252(std::string_view text);

// A character that code page 1252 cannot hold becomes "?".
std::string ToCp1252(QStringView text);

// A text from outside as a box holds it: ToCp1252, with every bare CR or LF made CR LF.
// PastedLength counts its bytes and WritePasted writes exactly as many, so that a long paste is
// converted straight into the box's own memory, with no copy of the whole stream on the side.
std::size_t PastedLength(QStringView text);
void WritePasted(QStringView text, char* out);
std::string ToPastedText(QStringView text);
