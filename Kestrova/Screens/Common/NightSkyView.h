#pragma once

#include <memory>

#include "Platform/UI/View.h"

namespace kestrova {

class GradientLayer;

// The screens' background: a dark night-sky gradient over the whole view, whatever its size.
class NightSkyView : public View {
    Q_OBJECT
public:
    explicit NightSkyView(QWidget* parent = nullptr);
    void layoutSubviews() override;

private:
    std::shared_ptr<GradientLayer> sky;
};

}  // namespace kestrova
