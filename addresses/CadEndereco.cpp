/*
 * Shared steps of the address registers. tbtAlteraClick remembers the name when altering starts
 * and tbtIncluiClick forgets it, so tbtGravaClick can tell whether the name changed. The
 * similar-name choice can stop the save, or show a listed row through MostraRegistro instead, or
 * let the base save run.
 */
#include "addresses/CadEndereco.h"
#include "centraldb/DbError.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Enderecos;

TfrmCadEndereco::TfrmCadEndereco(QWidget *owner) : TfrmCad_SP(owner) {}

QLineEdit *TfrmCadEndereco::LinhaPai(QFormLayout *f, const QString &rotulo, const char *nome, QPushButton **botao, const char *nomeBotao)
{
    auto *edt = new QLineEdit(tbsDados);
    edt->setObjectName(QLatin1String(nome));
    // Read-only and unfocusable: a parent is set only through its picker button.
    edt->setReadOnly(true);
    edt->setFocusPolicy(Qt::NoFocus);
    if (!botao) {
        f->addRow(rotulo, edt);
        return edt;
    }
    auto *linha = new QWidget(tbsDados);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edt, 1);
    *botao = new QPushButton(QStringLiteral("..."), linha);
    (*botao)->setObjectName(QLatin1String(nomeBotao));
    (*botao)->setMaximumWidth(32);
    h->addWidget(*botao);
    f->addRow(rotulo, linha);
    return edt;
}

QLabel *TfrmCadEndereco::Nota(QFormLayout *f, const QString &texto)
{
    auto *lbl = new QLabel(texto, tbsDados);
    lbl->setObjectName(QStringLiteral("lblNotaPai"));
    // Hidden until HabilitaDados shows it in update mode.
    lbl->hide();
    f->addRow(QString(), lbl);
    return lbl;
}

void TfrmCadEndereco::tbtIncluiClick()
{
    m_nomeAoAlterar.clear();
    TfrmCad_SP::tbtIncluiClick();
    // The base may refuse to enter insert mode (NaoInclui); the parent keys are cleared only when
    // it did not.
    if (!NaoInclui)
        LimpaPai();
}

void TfrmCadEndereco::tbtAlteraClick()
{
    TfrmCad_SP::tbtAlteraClick();
    // The name at alteration start; tbtGravaClick compares its trimmed, upper-cased text with the
    // typed name.
    if (!NaoAltera && NomeConferido)
        m_nomeAoAlterar = NomeConferido->text();
}

void TfrmCadEndereco::HabilitaDados(bool habilitado)
{
    TfrmCad_SP::HabilitaDados(habilitado);
    if (BotaoPai)
        BotaoPai->setEnabled(habilitado && Op() != TOperacao::u);
    if (NotaPai)
        NotaPai->setVisible(habilitado && Op() == TOperacao::u);
}

void TfrmCadEndereco::tbtGravaClick()
{
    const bool incluindo = Op() == TOperacao::i;
    // Registers without a checked name, and saves outside insert or update, go straight to the
    // base save.
    if (!ConfereNome || !NomeConferido || (!incluindo && Op() != TOperacao::u)) {
        TfrmCad_SP::tbtGravaClick();
        return;
    }
    if (!Valida())
        return;
    const QString nome = NomeConferido->text().trimmed();
    // a change of letter case alone is no new name
    if (incluindo || nome.toUpper() != m_nomeAoAlterar.trimmed().toUpper()) {
        const int atual = incluindo ? 0 : ChaveID;
        if (Duplicado(TipoNome, nome, Pais(), atual)) {
            Recusa(NomeConferido, MensagemDuplicado(TipoNome, incluindo));
            return;
        }
        const QList<TCandidato> candidatos = Semelhantes(TipoNome, nome, Pais(), atual);
        if (!candidatos.isEmpty()) {
            int id = 0;
            switch (EscolheSemelhante(candidatos, id)) {
            // Picking a listed row discards the typed one and shows the chosen row in browse mode;
            // nothing is saved.
            case TfrmSemelhantes::TEscolha::DaLista:
                MostraRegistro(id);
                return;
            case TfrmSemelhantes::TEscolha::Nenhuma:
                // Unless the register saves when the window closes without a choice, the save
                // stops here and the form stays in edit mode.
                if (!GravaSemEscolha())
                    return;
                break;
            case TfrmSemelhantes::TEscolha::Cadastrada:
                break;
            }
        }
    }
    TfrmCad_SP::tbtGravaClick();
}

void TfrmCadEndereco::MostraRegistro(int id)
{
    ChaveID = id;
    Operacao(TOperacao::b);
    HabilitaDados(false);
    QRY->close();
    MontaQry(true);
    QRY->open();
    SetVisible();
    lblQtdResultado->setText(QStringLiteral("Qtd.: %1").arg(QRY->fetchedRows()));
    PGC->setCurrentWidget(tbsLista);
}

void TfrmCadEndereco::btnLocalizaClick()
{
    try {
        TfrmCad_SP::btnLocalizaClick();
    } catch (const DbError &e) {
        // a typed value the column cannot take
        if (!e.message().contains(QLatin1String("conver"), Qt::CaseInsensitive))
            throw;
        Geral().MSG_OK(QStringLiteral("O valor digitado não é válido!"), false);
    }
}
