/*
 * Dialog that registers a new asset under a tagging record or corrects an existing one. NovoItem
 * or Corrige sets the mode and keys, and the next FormShow fills the pick lists; in a correction
 * it also loads the stored values and the name of the latest attachment. While correcting, a
 * change to the item's condition or status enables the photo field, and the save then requires a
 * photo, which is uploaded before the database writes. valida checks the required fields and the
 * tag's uniqueness, then btnSalvarClick runs an insert or update procedure inside a transaction
 * and closes with an OK result.
 */
#include "assets/tombamento/CadPatrimonio.h"
#include "app/Database.h"
#include "app/Dialogs.h"
#include "app/Geral.h"
#include "documents/FileStorage.h"
#include "documents/FileUtils.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// One sender is shared by every window of this class; it is empty until DefineEnvio sets it, and
// while it is empty btnSalvarClick uploads through enviaPeloServidorWeb.
TfrmCadPatrimonio::TEnvio &envio()
{
    static TfrmCadPatrimonio::TEnvio e;
    return e;
}

// Reads the storage settings from the application's ini and temporary folder on every call, then
// sends the local file under the name `nome` into the folder `pasta`.
void enviaPeloServidorWeb(const QString &local, const QString &nome, const QString &pasta)
{
    TArmazenamento(StorageSettings::load(*Geral().Ini, Geral().PastaTemporaria)).EnviarArquivoServidorWeb(local, nome, pasta);
}

// A pick list of a registry: the active rows and, in a correction, the item's own row even when
// it was deactivated since (the item keeps what it has).
void monta(QComboBox *cbb, const QString &prompt, const QString &chave, const QString &texto, const QString &tabela, const QString &ativo, int atual)
{
    TQuery q;
    // `%1` appears twice, so the key column is both selected and compared with :atual; `ativo`
    // names the table's deactivation flag, where 0 counts as active.
    q.setSql(QStringLiteral("SELECT %1, %2 FROM %3 (NoLock) WHERE %4 = 0 OR %1 = :atual ORDER BY %2").arg(chave, texto, tabela, ativo));
    q.bind(QStringLiteral(":atual"), atual);
    q.open();
    TGeral::MontaCbb(prompt, chave, texto, cbb, q, true);
    // Selects the entry whose key is `atual`; a negative index from the look-up is clamped to 0,
    // the first entry.
    cbb->setCurrentIndex(qMax(0, TGeral::RetornaIndexComboBox(cbb, atual)));
}

}

// Replaces the shared sender; the new one then serves every later save in any window of this
// class.
void TfrmCadPatrimonio::DefineEnvio(TEnvio e) { envio() = std::move(e); }

// The notice shown after each successful save, for a new item or a correction.
const QString &TfrmCadPatrimonio::Notificacao()
{
    static const QString texto = QStringLiteral("Notifique ao estoquista de vossa região, para que o mesmo imprima, e recolha a assinatura do "
                                                "responsável pelo tombamento e arquive o tombamento");
    return texto;
}

TfrmCadPatrimonio::TfrmCadPatrimonio(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Patrimônio"));
    setObjectName(QStringLiteral("frmCadPatrimonio"));
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    v->addLayout(f);

    const auto combo = [&](const QString &rotulo, const char *nome) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(nome));
        f->addRow(rotulo, c);
        return c;
    };
    cbbGrupoConta = combo(QStringLiteral("Grupo de Contas"), "cbbGrupoConta");
    cbbAmbiente = combo(QStringLiteral("Ambiente"), "cbbAmbiente");
    cbbStatus = combo(QStringLiteral("Status"), "cbbStatus");
    edtEtiqueta = Layout::Edit(f, QStringLiteral("Etiqueta"), "edtEtiqueta", 6);
    edtDescricao = Layout::Edit(f, QStringLiteral("Descrição do Bem"), "edtDescricao", 250);
    edtReferencia = Layout::Edit(f, QStringLiteral("Ref. do Bem"), "edtReferencia", 50);
    edtMarca = Layout::Edit(f, QStringLiteral("Marca"), "edtMarca", 100);
    edtDocumento = Layout::Edit(f, QStringLiteral("Documento"), "edtDocumento", 50);
    edtAquisicao = Layout::Edit(f, QStringLiteral("Aquisição"), "edtAquisicao");
    edtAquisicao->setInputMask(QStringLiteral("99/99/9999;_"));
    edtAquisicao->setMaximumWidth(110);
    auto *vida = new QHBoxLayout;
    edtVidaUtil = new TIntegerEdt(this);
    edtVidaUtil->setObjectName(QStringLiteral("edtVidaUtil"));
    edtVidaUtil->setMaximumWidth(80);
    vida->addWidget(edtVidaUtil);
    vida->addWidget(new QLabel(QStringLiteral("(Anos)"), this));
    vida->addStretch();
    f->addRow(QStringLiteral("Vida Últil"), vida);
    edtValor = new TFloatEdt(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setMaximumWidth(140);
    f->addRow(QStringLiteral("Valor (R$)"), edtValor);

    rgEstado = new QGroupBox(QStringLiteral("Estado do Item"), this);
    rgEstado->setObjectName(QStringLiteral("rgEstado"));
    auto *re = new QHBoxLayout(rgEstado);
    rbBom = new QRadioButton(QStringLiteral("Bom "), rgEstado);
    rbRegular = new QRadioButton(QStringLiteral("Regular"), rgEstado);
    rbRuim = new QRadioButton(QStringLiteral("Ruim"), rgEstado);
    rbBom->setObjectName(QStringLiteral("rbBom"));
    rbRegular->setObjectName(QStringLiteral("rbRegular"));
    rbRuim->setObjectName(QStringLiteral("rbRuim"));
    for (QRadioButton *r : {rbBom, rbRegular, rbRuim})
        re->addWidget(r);
    f->addRow(rgEstado);

    auto *arq = new QHBoxLayout;
    edtArquivo = Layout::Edit(this, "edtArquivo");
    edtArquivo->setReadOnly(true);
    btnArquivo = Layout::Botao(this, "btnArquivo", QStringLiteral("..."));
    arq->addWidget(edtArquivo);
    arq->addWidget(btnArquivo);
    f->addRow(QStringLiteral("Arquivo do Item"), arq);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnSalvar = Layout::Botao(this, "btnSalvar", QStringLiteral("&Salvar"));
    btnCancelar = Layout::Botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    v->addLayout(botoes);
    Layout::EnterAvanca(this);

    connect(btnArquivo, &QPushButton::clicked, this, [this] { btnArquivoClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    // Cancel and Escape both end the dialog with a Cancel result; only a successful save ends it
    // with OK.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
    // the photo rule follows the condition and the status as they change
    for (QRadioButton *r : {rbBom, rbRegular, rbRuim})
        connect(r, &QRadioButton::toggled, this, [this] { AtualizaFoto(); });
    connect(cbbStatus, &QComboBox::currentIndexChanged, this, [this] { AtualizaFoto(); });
    // Sets the attachment field's first state from the current mode and the load flag.
    AtualizaFoto();
}

// Prepares a new item under the tagging record `idTombamento`; with m_idPatrimonio at 0, the tag
// check in valida compares against every item. Clearing m_preenchido makes the next FormShow fill
// the lists, so this must be called before showing the dialog.
void TfrmCadPatrimonio::NovoItem(int idTombamento)
{
    m_modo = TModo::Novo;
    m_idTombamento = idTombamento;
    m_idPatrimonio = 0;
    m_preenchido = false;
}

// Prepares a correction of the item `idPatrimonio`; clearing m_preenchido makes the next FormShow
// load it from the database.
void TfrmCadPatrimonio::Corrige(int idPatrimonio, int idTombamento)
{
    m_modo = TModo::Correcao;
    m_idPatrimonio = idPatrimonio;
    m_idTombamento = idTombamento;
    m_preenchido = false;
}

// Maps the radio buttons to the stored condition code: Bom 0, Regular 1, Ruim 2, and -1 while none
// is checked, which valida rejects.
int TfrmCadPatrimonio::Estado() const { return rbBom->isChecked() ? 0 : rbRegular->isChecked() ? 1 : rbRuim->isChecked() ? 2 : -1; }

void TfrmCadPatrimonio::FormShow()
{
    // Loads only once per NovoItem or Corrige call, so showing the dialog again does not overwrite
    // what the user typed.
    if (m_preenchido)
        return;
    // Set before loading, so AtualizaFoto, which the load's signals and the call below run, sees a
    // filled form.
    m_preenchido = true;
    if (m_modo == TModo::Correcao)
        carrega();
    else
        preencheListas();
    // Runs after the whole load, because signals fired during it may have run AtualizaFoto before
    // both the loaded condition and the loaded status were recorded. In a correction the current
    // values then equal the loaded ones, so the photo field starts disabled.
    AtualizaFoto();
    cbbGrupoConta->setFocus();
}

bool TfrmCadPatrimonio::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(ModalResult::Cancel);
        return true;
    }
    return false;
}

// A new item has no current rows, so `atual` is 0 and each list offers only the registry's active
// rows.
void TfrmCadPatrimonio::preencheListas()
{
    monta(cbbGrupoConta, QStringLiteral("-- GRUPO --"), QStringLiteral("idConta"), QStringLiteral("nmGrupoConta"), QStringLiteral("estGrupoConta"),
          QStringLiteral("flDesativado"), 0);
    monta(cbbAmbiente, QStringLiteral("-- AMBIENTE --"), QStringLiteral("idAmbiente"), QStringLiteral("nmAmbiente"), QStringLiteral("estAmbiente"),
          QStringLiteral("flInativo"), 0);
    monta(cbbStatus, QStringLiteral("-- STATUS --"), QStringLiteral("idStatus"), QStringLiteral("nmStatus"), QStringLiteral("estStatus"),
          QStringLiteral("flDesativado"), 0);
}

void TfrmCadPatrimonio::carrega()
{
    TQuery q;
    // The attachment join takes only the item's row with the highest idAnexo, so nmArquivo is the
    // name of the latest attached file; an item with no attachment gets a null name.
    q.setSql(QStringLiteral("SELECT P.idPatrimonio, P.idTombamento, P.idGrupoConta, P.idAmbiente, P.idStatus, P.cdEtiqueta, P.dsDescricao,"
                            " P.cdReferencia, P.dsMarca, P.cdDocumento, P.cdEstado, P.dtAquisicao, P.dtVidaUtil, P.vlValor, A.nmArquivo"
                            " FROM estPatrimonio P (NoLock)"
                            " LEFT JOIN estGrupoConta G (NoLock) ON G.idConta = P.idGrupoConta"
                            " LEFT JOIN estPatrimonioAnexos A (NoLock) ON A.idAnexo = (SELECT MAX(X.idAnexo) FROM estPatrimonioAnexos X WHERE X.idPatrimonio = P.idPatrimonio)"
                            " WHERE P.idPatrimonio = :id"));
    q.bind(QStringLiteral(":id"), m_idPatrimonio);
    q.open();
    // An unknown key throws, which ends FormShow with that exception.
    if (q.eof())
        throw DbError("Patrimônio não encontrado.");
    monta(cbbGrupoConta, QStringLiteral("-- GRUPO --"), QStringLiteral("idConta"), QStringLiteral("nmGrupoConta"), QStringLiteral("estGrupoConta"),
          QStringLiteral("flDesativado"), int(q.field(QStringLiteral("idGrupoConta")).asInteger()));
    monta(cbbAmbiente, QStringLiteral("-- AMBIENTE --"), QStringLiteral("idAmbiente"), QStringLiteral("nmAmbiente"), QStringLiteral("estAmbiente"),
          QStringLiteral("flInativo"), int(q.field(QStringLiteral("idAmbiente")).asInteger()));
    // The loaded status, and below it the loaded condition, are kept so that AtualizaFoto can tell
    // whether the user changed them.
    m_statusCarregado = int(q.field(QStringLiteral("idStatus")).asInteger());
    monta(cbbStatus, QStringLiteral("-- STATUS --"), QStringLiteral("idStatus"), QStringLiteral("nmStatus"), QStringLiteral("estStatus"),
          QStringLiteral("flDesativado"), m_statusCarregado);
    edtEtiqueta->setText(q.field(QStringLiteral("cdEtiqueta")).asString());
    edtDescricao->setText(q.field(QStringLiteral("dsDescricao")).asString());
    edtReferencia->setText(q.field(QStringLiteral("cdReferencia")).asString());
    edtMarca->setText(q.field(QStringLiteral("dsMarca")).asString());
    edtDocumento->setText(q.field(QStringLiteral("cdDocumento")).asString());
    const QDateTime aquisicao = q.field(QStringLiteral("dtAquisicao")).asDateTime();
    // A null or invalid acquisition date leaves the masked field blank.
    edtAquisicao->setText(aquisicao.isValid() && !q.field(QStringLiteral("dtAquisicao")).isNull() ? aquisicao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edtVidaUtil->SetValor(int(q.field(QStringLiteral("dtVidaUtil")).asInteger()));
    edtValor->SetValor(q.field(QStringLiteral("vlValor")).asFloat());
    m_estadoCarregado = int(q.field(QStringLiteral("cdEstado")).asInteger());
    (m_estadoCarregado == 0 ? rbBom : m_estadoCarregado == 1 ? rbRegular : rbRuim)->setChecked(true);
    m_fotoCarregada = q.field(QStringLiteral("nmArquivo")).asString();
    // No new file has been chosen yet; m_arquivoLocal gets a path only from btnArquivoClick.
    m_arquivoLocal.clear();
}

void TfrmCadPatrimonio::AtualizaFoto()
{
    // True only in a correction whose load has run and whose condition or status now differs from
    // the loaded value. For example, with an item loaded as Bom, switching to Regular enables the
    // photo, and switching back to Bom with the loaded status disables it again.
    const bool mudou = m_modo == TModo::Correcao && m_preenchido
                       && (Estado() != m_estadoCarregado || TGeral::CbbChave(cbbStatus) != m_statusCarregado);
    edtArquivo->setEnabled(mudou);
    btnArquivo->setEnabled(mudou);
    QPalette p = edtArquivo->palette();
    // A white base marks the field as editable; while disabled, it takes the window colour.
    p.setColor(QPalette::Base, mudou ? QColor(Qt::white) : palette().color(QPalette::Window));
    edtArquivo->setPalette(p);
    // Going back to the loaded values drops any photo already chosen, both the name shown and the
    // local path.
    if (!mudou) {
        edtArquivo->clear();
        m_arquivoLocal.clear();
    }
}

void TfrmCadPatrimonio::btnArquivoClick()
{
    // The filter uses description|patterns pairs; cancelling returns an empty name and keeps the
    // earlier choice.
    const QString arquivo = TDialogs::current().openFileName(QStringLiteral("Selecionar Arquivo P/ Anexo"), QString(),
                                                   QStringLiteral("Todos(imagens e PDF)|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.pdf|PDF|*.pdf;|Imagens|*.jpg;*.jpeg;*.png;*.bmp;*.gif;"));
    if (arquivo.isEmpty())
        return;
    // Keeps the full path for the upload; the field shows only the name returned by
    // LimparNomeArquivo, which btnSalvarClick uses as the attachment's file name.
    m_arquivoLocal = arquivo;
    edtArquivo->setText(Arquivos::LimparNomeArquivo(QFileInfo(arquivo).fileName()));
}

bool TfrmCadPatrimonio::valida()
{
    TGeral &g = Geral();
    const auto recusa = [&g](QWidget *campo, const QString &texto) {
        g.MSG_OK(texto);
        campo->setFocus();
        return false;
    };
    // Recomputes the photo rule so that the final check below sees the current enabled state.
    if (m_modo == TModo::Correcao)
        AtualizaFoto();
    const QString etiqueta = edtEtiqueta->text().trimmed();
    // the whole tag, bound: equality, so "A_1" is not "AB1" and a quote is just a character
    const int emUso = g.Volte(QStringLiteral("SELECT COUNT(idPatrimonio) qte FROM estPatrimonio (NoLock) WHERE cdEtiqueta = :tag AND idPatrimonio <> :id"),
                              QStringLiteral("qte"), SqlParams{{QStringLiteral(":tag"), etiqueta}, {QStringLiteral(":id"), m_idPatrimonio}}, 0)
                          .toInt();
    // The checks run in this order and stop at the first failure, which shows its message and puts
    // the focus on that field.
    if (TGeral::CbbChave(cbbGrupoConta) <= 0)
        return recusa(cbbGrupoConta, QStringLiteral("Campo grupo de conta é obrigatório"));
    if (etiqueta.isEmpty())
        return recusa(edtEtiqueta, QStringLiteral("Campo etiqueta é obrigatório"));
    if (emUso > 0)
        return recusa(edtEtiqueta, QStringLiteral("Código de Etiqueta '") + etiqueta + QStringLiteral("' em uso."));
    if (edtDescricao->text().trimmed().isEmpty())
        return recusa(edtDescricao, QStringLiteral("Campo descrição é obrigatório"));
    if (edtReferencia->text().trimmed().isEmpty())
        return recusa(edtReferencia, QStringLiteral("Campo referência é obrigatório"));
    if (edtMarca->text().trimmed().isEmpty())
        return recusa(edtMarca, QStringLiteral("Campo marca é obrigatório"));
    if (Estado() < 0)
        return recusa(rbBom, QStringLiteral("Campo estado é obrigatório"));
    if (!TGeral::ValidaData(edtAquisicao->text(), false))
        return recusa(edtAquisicao, QStringLiteral("A data digitada é inválida!"));
    if (edtVidaUtil->Valor() <= 0)
        return recusa(edtVidaUtil, QStringLiteral("Campo Vida útil é obrigatório!"));
    if (edtValor->Valor() <= 0)
        return recusa(edtValor, QStringLiteral("Campo valor é obrigatório"));
    if (TGeral::CbbChave(cbbAmbiente) <= 0)
        return recusa(cbbAmbiente, QStringLiteral("Campo ambiente é obrigatório"));
    if (TGeral::CbbChave(cbbStatus) <= 0)
        return recusa(cbbStatus, QStringLiteral("Campo status é obrigatório"));
    // The photo is required only while its field is enabled, that is, in a correction whose
    // condition or status changed.
    if (edtArquivo->isEnabled() && edtArquivo->text().trimmed().isEmpty())
        return recusa(btnArquivo, QStringLiteral("Ao Alterar o Status Ou Estado do Item é Obrigatório anexar a foto do mesmo!"));
    return true;
}

void TfrmCadPatrimonio::btnSalvarClick()
{
    if (!valida())
        return;
    TGeral &g = Geral();
    // An empty or incomplete acquisition date parses as invalid and is sent as NULL.
    const QDateTime aquisicao = TGeral::LeDataHoraLocal(edtAquisicao->text());
    // Sets the parameters shared by the insert and the update; both write the current user as the
    // filer and the server's current time.
    const auto valores = [&](TStoredProc &sp) {
        sp.setParam(QStringLiteral("@idTombamento"), m_idTombamento);
        sp.setParam(QStringLiteral("@cdEtiqueta"), edtEtiqueta->text().trimmed());
        sp.setParam(QStringLiteral("@dsDescricao"), edtDescricao->text().trimmed());
        sp.setParam(QStringLiteral("@cdReferencia"), edtReferencia->text().trimmed());
        sp.setParam(QStringLiteral("@dsMarca"), edtMarca->text().trimmed());
        sp.setParam(QStringLiteral("@cdDocumento"), edtDocumento->text().trimmed());
        sp.setParam(QStringLiteral("@cdEstado"), Estado());
        sp.setParam(QStringLiteral("@dtAquisicao"), aquisicao.isValid() ? QVariant(aquisicao) : VarNull());
        sp.setParam(QStringLiteral("@dtVidaUtil"), edtVidaUtil->Valor());
        sp.setParam(QStringLiteral("@vlValor"), edtValor->Valor());
        sp.setParam(QStringLiteral("@idAmbiente"), TGeral::CbbChave(cbbAmbiente));
        sp.setParam(QStringLiteral("@idStatus"), TGeral::CbbChave(cbbStatus));
        sp.setParam(QStringLiteral("@idUsuarioCadastro"), g.idUsuario);
        sp.setParam(QStringLiteral("@dtCadastro"), g.DataServidor());
        sp.setParam(QStringLiteral("@idGrupoConta"), TGeral::CbbChave(cbbGrupoConta));
    };
    try {
        // A new item needs a single insert procedure in its own transaction; exige receives the
        // message to use if the write fails.
        if (m_modo == TModo::Novo) {
            TStoredProc spi;
            spi.setProcedureName(QStringLiteral("SPIestPatrimonio"));
            valores(spi);
            TTransacao t;
            t.exige(spi, QStringLiteral("O patrimônio não foi gravado."));
            t.commit();
        } else {
            // the photo goes first; its row and the item are then written together or not at all
            QString armazenado;
            const QString limpo = edtArquivo->text().trimmed();
            // Uploads only when a photo is required and chosen and its cleaned name differs from
            // the latest loaded attachment's name. Choosing a file with that same name skips both
            // the upload and the attachment row.
            if (edtArquivo->isEnabled() && !limpo.isEmpty() && limpo != m_fotoCarregada) {
                // The stored name is the server stamp, a hyphen and the cleaned file name. If the
                // upload throws, the catch below reports it before any procedure has run.
                armazenado = Arquivos::CarimboAnexoServidor() + u'-' + limpo;
                (envio() ? envio() : enviaPeloServidorWeb)(m_arquivoLocal, armazenado, QLatin1String(PastaFotos));
            }
            TStoredProc spu;
            spu.setProcedureName(QStringLiteral("SPUestPatrimonio"));
            spu.setParam(QStringLiteral("@idPatrimonio"), m_idPatrimonio);
            valores(spu);
            TTransacao t;
            // The attachment row keeps the cleaned name as nmArquivo and the stored name as dsURL;
            // it is written before the update, inside the same transaction.
            if (!armazenado.isEmpty()) {
                TStoredProc anexo;
                anexo.setProcedureName(QStringLiteral("SPIestPatrimonioAnexos"));
                anexo.setParam(QStringLiteral("@idPatrimonio"), m_idPatrimonio);
                anexo.setParam(QStringLiteral("@nmArquivo"), limpo);
                anexo.setParam(QStringLiteral("@dsURL"), armazenado);
                anexo.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
                t.exige(anexo, QStringLiteral("A foto do patrimônio não foi gravada."));
            }
            t.exige(spu, QStringLiteral("O patrimônio não foi gravado."));
            t.commit();
        }
    } catch (const std::exception &e) {
        // Any failure, from the upload or from the database, shows its text and leaves the dialog
        // open with the typed values.
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    // Reached only after a commit: the notice is shown, then the caller gets an OK result.
    g.MSG_OK(Notificacao());
    done(ModalResult::OK);
}
