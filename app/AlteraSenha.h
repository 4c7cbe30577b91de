#pragma once
#include "app/FormSimples.h"

#include <QColor>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TGeral;

// Password change: the forced change at login (AlteracaoObrigatoria) and the voluntary change
// from the main menu. A successful change also becomes the session's password.
class TfrmAlteraSenha : public TfrmSimples {
    Q_OBJECT
public:
    // `geral`: the services object to use (the program's one when none is given).
    explicit TfrmAlteraSenha(TGeral *geral = nullptr, QWidget *owner = nullptr);

    // Mandatory change: a due date is moved 12 months ahead.
    bool AlteracaoObrigatoria = false;

    // The user whose password changes; the session's user unless set before the window is shown.
    void DefineUsuario(int idPessoa, const QString &login, const QString &nome);
    // The new password after a successful change.
    QString NovaSenha() const { return m_novaSenha; }

    // Level of a password: how many kinds it mixes among letters (accented ones included),
    // digits and everything else. 0 to 3.
    static int NivelSenha(const QString &senha);
    // "FÁCIL", "MÉDIO", "DIFÍCIL"; empty for any other level.
    static QString NomeNivel(int nivel);
    // Marker colour of a level (invalid for level 0).
    static QColor CorNivel(int nivel);

    QLabel *lblTitulo;
    QLineEdit *edtSenhaAtual;
    QLineEdit *edtNovaSenha;
    QLineEdit *edtRepeteSenha;
    QLabel *lblNivel;
    QFrame *shpNivel;
    QPushButton *btnAlterar;
    QPushButton *btnFechar;

    void btnAlterarClick();
    void btnFecharClick();
    void edtNovaSenhaChange();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    TGeral &geral() const;
    // The first failed check's message (empty: all passed).
    QString Verifica() const;
    bool Grava();

    TGeral *m_geral;
    bool m_usuarioDefinido = false;
    int m_idPessoa = 0;
    QString m_login;
    QString m_nome;
    int m_nivelExigido = -1;
    int m_tamanhoMinimo = -1;
    QString m_novaSenha;
};
