#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

#include "Platform/UI/ViewController.h"

namespace kestrova {

// The legacy screen's rating prompt. A counter in the defaults ("rated1", a decimal text)
// decides at each load of the screen whether to ask; a choice pushes the next question far
// out. It only answers its alert; it never shows a view of its own.
class mRate : public ViewController {
    Q_OBJECT
public:
    static constexpr const char* counterKey = "rated1";
    // Button indexes of the prompt.
    enum Choice { RateItNow = 0, NoBadApp = 1, RemindMeLater = 2 };

    // The one instance, made on first use (main thread).
    static mRate& shared();

    explicit mRate(QObject* parent = nullptr);

    QString message;
    QString title;

    // Reads the counter, asks when it is 4 (the 5th load from a fresh start), stores the next
    // value (0 after 6 and after 149) and says whether it asked.
    bool showMRate();
    // The prompt's answer.
    void alertViewDidDismissWithButtonIndex(int buttonIndex);

    // The next stored value after n.
    static qint64 nextCount(qint64 n);
    // The stored counter as a number (absent or not a number: 0).
    static qint64 storedCount();
    // The store application's page of the application with this identifier
    // ("itms-apps://itunes.apple.com/app/id<id>"); nothing for an absent, empty or overlong one.
    static std::optional<QUrl> storeURL(const QVariant& appStoreID);
    static constexpr qsizetype maxStoreIDLength = 64;
};

}  // namespace kestrova
