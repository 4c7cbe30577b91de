#pragma once
#include <QLabel>

// A picture label that keeps the picture's proportions whatever the label's size. Ajusta: the
// whole picture, as large as fits, centred. Cobre: the label filled edge to edge, the picture cut
// at the right or bottom. pixmap() stays the picture as given.
class TImagemProporcional : public QLabel {
    Q_OBJECT
public:
    enum class Modo { Ajusta, Cobre };
    explicit TImagemProporcional(Modo modo, QWidget *parent = nullptr);
    Modo modo() const { return m_modo; }
    // Where the picture is drawn inside the label (empty without a picture).
    QRect areaDesenhada() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Modo m_modo;
};
