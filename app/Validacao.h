#pragma once
#include <QDateTime>
#include <QString>

// Validators shared by every input window (the services object delegates to them). None of them
// raises: text that does not convert counts as invalid.

// True when `Data` is a date, a date followed by a time, or a time alone, typed in the local
// format ("dd/mm/yyyy", "dd/mm/yy", "dd/mm", optionally followed by "hh:nn[:ss]"; or "hh:nn[:ss]").
// An optional date with no digit at all (empty, or an empty mask such as "  /  /    ") is valid.
bool ValidaData(const QString &Data, bool DataObrigatoria);
// The same for a time alone ("hh:nn" or "hh:nn:ss").
bool ValidaHora(const QString &Hora, bool HoraObrigatoria);

// Check digits of the registry numbers of persons (11 digits) and companies (14 digits).
// Callers pass the digits alone; a text of another length, or of one repeated digit, is invalid.
bool ValidaCPF(const QString &cpf);
bool ValidaCNPJ(const QString &cnpj);

// The local-format conversions behind the validators (invalid result: not convertible).
QDateTime LeDataHoraBR(const QString &texto);
QTime LeHoraBR(const QString &texto);
