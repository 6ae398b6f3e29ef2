#pragma once

#include <QProxyStyle>

// The client's slider style: a click on the groove puts the handle there at
// once, instead of paging towards the click.
class OrvSliderStyle : public QProxyStyle
{
    Q_OBJECT
public:
    OrvSliderStyle();
    ~OrvSliderStyle() override;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
