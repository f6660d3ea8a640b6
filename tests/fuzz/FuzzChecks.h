#pragma once

#include <QByteArray>
#include <QString>

// The bodies of the libFuzzer targets. Each takes one input, runs it through the real code
// and returns what went wrong (an empty text when nothing did). The fuzzers abort on a
// failure; the replay test runs the committed corpus and every input a fuzzer once broke
// through the same checks in the ordinary suite.
namespace kestrova::fuzz {

// The bytes as a settings file: the property-list reader, then the settings store (load,
// read every key, write, reload, compare).
QString checkPropertyList(const QByteArray& bytes);

// The bytes as the reminders file: read, then an update that must be read back.
QString checkReminderStore(const QByteArray& bytes);

// The bytes as every service answer, mapped into the models, the forecast rows and on into
// the cells that show them, configured and laid out; about one input in 32 (chosen by its
// bytes) is also painted. Needs a QApplication.
QString checkWeatherAnswers(const QByteArray& bytes);

// The same with every input painted: the replay of the committed inputs.
QString checkWeatherAnswersPainted(const QByteArray& bytes);

// The same mapping and rows without the cells: many times faster, for long runs over the
// mapping and the row bounds.
QString checkWeatherRows(const QByteArray& bytes);

}  // namespace kestrova::fuzz
