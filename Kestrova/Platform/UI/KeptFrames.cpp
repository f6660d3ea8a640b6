#include "Platform/UI/KeptFrames.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <vector>

namespace kestrova {

// The kept frames of one animation at one pixel size and scale, by frame of the file. A frame
// is packed as runs of pixels by row (lossless): per row the number of runs, then per run its
// start and length and its pixels. A full frame holds the runs that are not clear (most of an
// icon's square is); a frame kept after the one before it on the grid holds the runs that
// differ from that one (a third of an icon's pixels change from one shown frame to the next),
// and is shown from the last full frame before it, or from the frame the view shows now.
struct KeptFrames::Set {
    struct Frame {
        std::vector<quint32> runs;  // empty: not kept (yet)
        int base = -1;              // the frame these runs change; -1 for a full frame
        int depth = 0;              // frames from the full one
    };
    QString key;
    std::vector<Frame> frames;
    qsizetype bytes = 0;
    ~Set();
};

namespace {
struct FrameStore {
    // By key, the least recently taken first; a set no view holds any more is dropped first
    // when a new frame would not fit.
    QList<std::shared_ptr<KeptFrames::Set>> sets;
    qsizetype bytes = 0;
};
FrameStore& frameStore() {
    // Never destroyed: views alive at exit still give their sets back.
    static auto* store = new FrameStore;
    return *store;
}
// Sets kept at most, those of views gone included (a view resized on its way to its place
// leaves one behind for each size).
constexpr qsizetype kMaxKeptSets = 12;
qint64 g_framesRendered = 0;

QString setKey(const KeptFrames::Key& key) {
    return key.path + QLatin1Char('|') + QString::number(key.pixels.width()) + QLatin1Char('x') +
           QString::number(key.pixels.height()) + QLatin1Char('@') + QString::number(key.scale, 'g', 6);
}

std::shared_ptr<KeptFrames::Set> setFor(const QString& key, int totalFrames) {
    FrameStore& store = frameStore();
    for (qsizetype i = 0; i < store.sets.size(); ++i) {
        if (store.sets[i]->key != key) continue;
        std::shared_ptr<KeptFrames::Set> found = store.sets[i];
        store.sets.move(i, store.sets.size() - 1);
        return found;
    }
    for (qsizetype i = 0; store.sets.size() >= kMaxKeptSets && i < store.sets.size();) {
        if (store.sets[i].use_count() == 1)
            store.sets.removeAt(i);
        else
            ++i;
    }
    auto made = std::make_shared<KeptFrames::Set>();
    made->key = key;
    made->frames.resize(size_t(std::max(0, totalFrames)));
    store.sets.append(made);
    return made;
}

// Makes room for `bytes` more within the bound, dropping sets no view holds; false when
// the views' own sets fill it. Then the sets no view holds stay: dropping them would make no
// room, and their views would render their frames again when they come back.
bool roomFor(qsizetype bytes) {
    FrameStore& store = frameStore();
    qsizetype unheld = 0;
    for (const std::shared_ptr<KeptFrames::Set>& set : std::as_const(store.sets))
        if (set.use_count() == 1) unheld += set->bytes;
    if (store.bytes - unheld + bytes > KeptFrames::kBytes) return false;
    for (qsizetype i = 0; store.bytes + bytes > KeptFrames::kBytes && i < store.sets.size();) {
        if (store.sets[i].use_count() == 1) {
            store.sets.removeAt(i);  // its destructor gives its bytes back
        } else {
            ++i;
        }
    }
    return store.bytes + bytes <= KeptFrames::kBytes;
}

// Frames changing the one before at most, before one is kept whole again (how many a jump
// to a frame applies).
constexpr int kMaxDeltaDepth = 7;

// The runs of pixels of `image` that are not clear, or that differ from `base`'s.
std::vector<quint32> packFrame(const QImage& image, const QImage* base) {
    std::vector<quint32> packed;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        const auto* under = base ? reinterpret_cast<const quint32*>(base->constScanLine(y)) : nullptr;
        const auto kept = [&](int x) { return under ? row[x] != under[x] : row[x] != 0; };
        const size_t countAt = packed.size();
        packed.push_back(0);
        for (int x = 0; x < w;) {
            if (!kept(x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && kept(end)) ++end;
            packed.push_back(quint32(x) << 16 | quint32(end - x));
            packed.insert(packed.end(), row + x, row + end);
            ++packed[countAt];
            x = end;
        }
    }
    packed.shrink_to_fit();
    return packed;
}

// Writes the runs into the image (cleared first for a full frame).
void unpackFrame(const std::vector<quint32>& packed, bool full, QImage& image) {
    if (full) image.fill(Qt::transparent);
    const int w = image.width();
    size_t at = 0;
    for (int y = 0; y < image.height() && at < packed.size(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        const quint32 runs = packed[at++];
        for (quint32 r = 0; r < runs && at < packed.size(); ++r) {
            const int x = int(packed[at] >> 16), n = int(packed[at] & 0xffff);
            ++at;
            if (x + n > w || at + size_t(n) > packed.size()) return;
            std::memcpy(row + x, packed.data() + at, size_t(n) * sizeof(quint32));
            at += size_t(n);
        }
    }
}

// Makes `image` (now showing `shown`, or -1) the kept frame `f`: from `shown` when it lies on
// f's way from its full frame, else from that full frame. False when a frame on the way is
// not kept.
bool restoreFrame(const KeptFrames::Set& set, int f, int shown, QImage& image) {
    std::vector<int> way;
    for (int g = f;;) {
        if (g < 0 || size_t(g) >= set.frames.size() || set.frames[size_t(g)].runs.empty()) return false;
        if (g == shown) break;
        way.push_back(g);
        if (set.frames[size_t(g)].base < 0) break;
        g = set.frames[size_t(g)].base;
        if (way.size() > size_t(kMaxDeltaDepth) + 1) return false;
    }
    for (auto it = way.rbegin(); it != way.rend(); ++it) {
        const KeptFrames::Set::Frame& kept = set.frames[size_t(*it)];
        unpackFrame(kept.runs, kept.base < 0, image);
    }
    return true;
}

bool operator==(const KeptFrames::Key& a, const KeptFrames::Key& b) {
    return a.path == b.path && a.frames == b.frames && a.pixels == b.pixels && a.scale == b.scale;
}
}  // namespace

KeptFrames::Set::~Set() { frameStore().bytes -= bytes; }

KeptFrames::KeptFrames() = default;
KeptFrames::~KeptFrames() = default;

const QImage& KeptFrames::frame(const Key& key, int f, int before, const Render& render) {
    if (!(shownKey == key)) {
        shownKey = key;
        shown = -1;
    }
    if (shown == f && image.size() == key.pixels) return image;
    if (image.size() != key.pixels) {
        image = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
        shown = -1;
    }
    image.setDevicePixelRatio(key.scale);
    // A run's start and length are packed in 16 bits each.
    const bool keeps = !key.path.isEmpty() && key.pixels.width() <= 0xffff;
    if (keeps) {
        const QString name = setKey(key);
        if (!set || set->key != name) {
            set = setFor(name, key.frames);
            shown = -1;
        }
        if (restoreFrame(*set, f, shown, image)) {
            shown = f;
            return image;
        }
    } else {
        set.reset();
    }
    // The frame before on the grid, when this one shows it and it is kept: the new one is
    // kept as what changed from it.
    const bool onBefore = keeps && before >= 0 && shown == before && size_t(before) < set->frames.size() &&
                          !set->frames[size_t(before)].runs.empty() &&
                          set->frames[size_t(before)].depth < kMaxDeltaDepth;
    const QImage previous = onBefore ? image.copy() : QImage();
    image.fill(Qt::transparent);
    render(image);
    ++g_framesRendered;
    shown = f;
    if (keeps && f >= 0 && size_t(f) < set->frames.size()) {
        Set::Frame frame;
        frame.runs = packFrame(image, onBefore ? &previous : nullptr);
        frame.base = onBefore ? before : -1;
        frame.depth = onBefore ? set->frames[size_t(before)].depth + 1 : 0;
        const qsizetype bytes = qsizetype(frame.runs.size() * sizeof(quint32));
        // Past the bound the frame is rendered each time, as when nothing was kept.
        if (roomFor(bytes)) {
            set->frames[size_t(f)] = std::move(frame);
            set->bytes += bytes;
            frameStore().bytes += bytes;
        }
    }
    return image;
}

void KeptFrames::forget() {
    set.reset();
    shown = -1;
}

qsizetype KeptFrames::keptBytes() { return frameStore().bytes; }

qint64 KeptFrames::rendered() { return g_framesRendered; }

void KeptFrames::clear() { frameStore().sets.clear(); }

}  // namespace kestrova
