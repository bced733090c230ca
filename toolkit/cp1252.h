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
