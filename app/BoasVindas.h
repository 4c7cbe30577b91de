#pragma once
#include "app/FormSimples.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// What is new in the running version: the descriptions of this version in the version table.
// Closing it records the version as seen, so it opens by itself only once per version.
class TfrmBoasVindas : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmBoasVindas(QWidget *owner = nullptr);

    QLabel *lblTitulo;
    QLabel *lblVersao;
    QPlainTextEdit *mmoNovidades;
    QPushButton *btnFechar;

    // The descriptions of the running version, each followed by an empty line.
    static QString Novidades();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    void FormClose() override;
};
