#pragma once
#include "app/FormSimples.h"

#include <QDateTime>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// One observation about a vehicle: who writes it, when, and its text (at most 250 characters).
class TfrmCadObservacao : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadObservacao(QWidget *owner = nullptr);

    QLabel *lblUsuario, *lblData;
    QPlainTextEdit *mmoObservacao;
    QPushButton *btnSalvar, *btnCancelar;

    // alterar: the button reads "Alterar"; somenteLeitura: shows the text only
    void Prepara(const QString &usuario, const QDateTime &data, const QString &texto, bool alterar, bool somenteLeitura = false);
    QString Texto() const;
    void btnSalvarClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};
