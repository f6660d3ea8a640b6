#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace kestrova {

// The frames of repeating animations, each rendered once per animation, pixel size and scale
// and kept, packed without loss, for the loops after; all of them within kBytes, the sets no
// view holds dropped first. A view holds one KeptFrames: the set of frames of its animation
// at the size it shows, and the image of the frame it shows.
class KeptFrames {
public:
    // The bytes kept at most: the screen's three animations fit at two pixels a point.
    static constexpr qsizetype kBytes = 8'000'000;
    // The frames of one loop kept at most.
    static constexpr int kMaxFrames = 61;

    // Which frames: those of the animation file at `path` (`frames` in all) at a pixel size
    // and scale. An empty path: a frame shown once, rendered each time and not kept.
    struct Key {
        QString path;
        int frames = 0;
        QSize pixels;
        qreal scale = 1;
    };
    // Renders the frame asked for into the image (clear, premultiplied ARGB, the key's size).
    using Render = std::function<void(QImage& image)>;

    KeptFrames();
    ~KeptFrames();
    KeptFrames(const KeptFrames&) = delete;
    KeptFrames& operator=(const KeptFrames&) = delete;

    // Frame `index` of the key's animation, device pixel ratio set: the kept one when there is
    // one, else rendered by `render` and kept. `before` is the frame before it on the
    // animation's grid (or -1): when it is the one shown now, the new frame is kept as what
    // changed from it.
    const QImage& frame(const Key& key, int index, int before, const Render& render);
    // Forgets the frame shown and lets go of the set (the next frame is looked up anew).
    void forget();

    // Bytes of all kept frames; frames rendered since start (tests, benchmarks).
    static qsizetype keptBytes();
    static qint64 rendered();
    // Forgets all kept frames (tests); a view lets go of its set when it next looks it up.
    static void clear();

    // The kept frames of one animation at one size (KeptFrames.cpp).
    struct Set;

private:
    std::shared_ptr<Set> set;
    Key shownKey;
    int shown = -1;
    QImage image;
};

}  // namespace kestrova
