// Every committed fuzz input, the small seed corpus and each input a fuzzer once broke,
// runs through its target's check in the ordinary suite, so a fault found by fuzzing stays
// found in every build, also without clang.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include "FuzzChecks.h"

namespace {

struct Target {
    const char* name;
    QString (*check)(const QByteArray&);
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryCommittedInputPassesItsCheck) {
    const QString name = QString::fromLatin1(GetParam().name);
    int inputs = 0;
    for (const QString& folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        QDirIterator it(QStringLiteral(KESTROVA_SOURCE_DIR "/tests/fuzz/") + folder + "/" + name, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            EXPECT_EQ(GetParam().check(file.readAll()).toStdString(), "") << path.toStdString();
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "no seed inputs for " << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzReplay,
    ::testing::Values(Target{"property_list", &kestrova::fuzz::checkPropertyList},
                      Target{"reminder_store", &kestrova::fuzz::checkReminderStore},
                      Target{"weather_answers", &kestrova::fuzz::checkWeatherAnswersPainted},
                      Target{"weather_rows", &kestrova::fuzz::checkWeatherRows}),
    [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
