/*
 * Shared register for a record that links exactly one legal entity through idPessoaJuridica. Each
 * subclass passes the table, its key column and the caption for the name. MontaQry joins the table
 * (alias X) to tbgPessoaJuridica and tbgPessoa. SetInsert, SetUpdate and SetDelete fill the
 * parameters of the SPI, SPU and SPD procedures, SetKey reads the new key back from SPI, and
 * SetFields copies the current row into the read-only boxes. The entity is chosen by opening the
 * legal-entity register modally, and the chosen id is read from Geral().Coringa and loaded by
 * CarregaPessoaJuridica.
 */
#include "inventory/registros/CadEmpresaVinculada.h"
#include "inventory/Larguras.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "framework/Layout.h"
#include "inventory/Campos.h"
#include "inventory/registros/CadPessoaJuridica.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

using namespace Inventario;

namespace {
// The same string is the CNPJ item's data and the value that the mask lambda and FiltroLocaliza
// compare against, so all three must stay equal.
const QString kCampoCNPJ = QStringLiteral("PJ.cdCNPJ");
}

TfrmCadEmpresaVinculada::TfrmCadEmpresaVinculada(QWidget *owner, const QString &tabela, const QString &chave, const QString &tituloNome)
    : TfrmCad_SP(owner), m_tabela(tabela), m_chave(chave), m_tituloNome(tituloNome)
{
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("P.nmPessoa"));
    cmbLocalizaPor->addItem(QStringLiteral("CNPJ"), kCampoCNPJ);
    // The CNPJ mask applies only while CNPJ is the search field; any other field clears it.
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this,
            [this] { EdtTextoLocaliza->setInputMask(CampoLocaliza() == kCampoCNPJ ? MascaraCNPJ : QString()); });

    auto *f = new QFormLayout(tbsDados);
    auto *linha = new QHBoxLayout;
    edtNome = Layout::Edit(tbsDados, "edtNome");
    // Name, CNPJ and telephones are read-only and are filled only from a query, by SetFields or
    // CarregaPessoaJuridica.
    edtNome->setReadOnly(true);
    btnPessoaJuridica = new QToolButton(tbsDados);
    btnPessoaJuridica->setObjectName(QStringLiteral("btnPessoaJuridica"));
    btnPessoaJuridica->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnPessoaJuridica->setToolTip(QStringLiteral("Pesquisar..."));
    linha->addWidget(edtNome, 1);
    linha->addWidget(btnPessoaJuridica);
    f->addRow(tituloNome, linha);
    edtCNPJ = Layout::Edit(f, QStringLiteral("CNPJ"), "edtCNPJ");
    edtCNPJ->setReadOnly(true);
    edtTelefones = Layout::Edit(f, QStringLiteral("Telefones"), "edtTelefones");
    edtTelefones->setReadOnly(true);
    connect(btnPessoaJuridica, &QToolButton::clicked, this, [this] { Protegido([this] { btnPessoaJuridicaClick(); }); });
}

void TfrmCadEmpresaVinculada::MontaQry(bool PreencherCampos)
{
    // For the manufacturer subclass the column list starts with "X.idFabricante" over
    // estFabricante X. The key column also serves as the record key, and P.nmPessoa is the sort
    // and search column.
    MontaQryPadrao(PreencherCampos, QStringLiteral("X.%1, X.idPessoaJuridica, P.nmPessoa, PJ.cdCNPJ, P.cdTelefones").arg(m_chave),
                   Tabela(m_tabela) + QStringLiteral(" X (NoLock) Inner Join tbgPessoaJuridica PJ (NoLock) On PJ.idPessoa = X.idPessoaJuridica"
                                                     " Inner Join tbgPessoa P (NoLock) On P.idPessoa = PJ.idPessoa"),
                   QStringLiteral("X.") + m_chave, QStringLiteral("P.nmPessoa"));
}

TFiltro TfrmCadEmpresaVinculada::FiltroLocaliza() const
{
    // The typed CNPJ is passed through Formatos::SoDigitos before the contains search. Every other
    // field falls back to the base filter.
    if (CampoLocaliza() == kCampoCNPJ)
        return LocalizaContem(kCampoCNPJ, Formatos::SoDigitos(EdtTextoLocaliza->text()));
    return TfrmCad_SP::FiltroLocaliza();
}

void TfrmCadEmpresaVinculada::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmPessoa"), m_tituloNome, 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdCNPJ"), QStringLiteral("CNPJ"), 130, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdTelefones"), QStringLiteral("Telefone"), 200, dbg, TSemFormato);
    Inventario::AjustaColunas(dbg, this);
}

// Insert sends only the entity. The new record's key comes back through SetKey, which reads the
// @key parameter of SPI.
void TfrmCadEmpresaVinculada::SetInsert() { SPI.setParam(QStringLiteral("@idPessoaJuridica"), idPessoaJuridica); }

void TfrmCadEmpresaVinculada::SetUpdate()
{
    SPU.setParam(QLatin1Char('@') + m_chave, ChaveID);
    SPU.setParam(QStringLiteral("@idPessoaJuridica"), idPessoaJuridica);
}

void TfrmCadEmpresaVinculada::SetDelete() { SPD.setParam(QLatin1Char('@') + m_chave, ChaveID); }
void TfrmCadEmpresaVinculada::SetKey() { ChaveID = SPI.param(QLatin1Char('@') + m_chave).toInt(); }

void TfrmCadEmpresaVinculada::SetFields()
{
    // On an empty result the boxes and ChaveID keep their previous values.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(m_chave).asInteger());
    idPessoaJuridica = int(QRY->field(QStringLiteral("idPessoaJuridica")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmPessoa")).asString());
    edtCNPJ->setText(QRY->field(QStringLiteral("cdCNPJ")).asString());
    edtTelefones->setText(QRY->field(QStringLiteral("cdTelefones")).asString());
}

void TfrmCadEmpresaVinculada::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // Clearing the entity makes Valida refuse the new record until one is chosen. When NaoInclui
    // is set the base call did not start an insert and the current entity is kept.
    if (!NaoInclui)
        idPessoaJuridica = 0;   // a new record starts without an entity
}

void TfrmCadEmpresaVinculada::Foco() { btnPessoaJuridica->setFocus(); }

bool TfrmCadEmpresaVinculada::Valida()
{
    // Recusa is called only when no entity has been chosen, because || short-circuits.
    return idPessoaJuridica > 0 || Recusa(btnPessoaJuridica, QStringLiteral("Escolha uma pessoa jurídica cadastrada."));
}

void TfrmCadEmpresaVinculada::btnPessoaJuridicaClick()
{
    // The child window opens 25 pixels right and below this window's top-left corner.
    const QPoint origem = mapToGlobal(QPoint(25, 25));
    auto *frm = new TfrmCadPessoaJuridica();
    frm->Secundaria = true;
    frm->Consulta = false;
    frm->setPosicao(origem.x(), origem.y());
    // While altering, the register opens filtered to the entity already linked.
    if (Op() == TOperacao::u && idPessoaJuridica > 0)
        frm->idPessoaFiltro = idPessoaJuridica;
    const int r = frm->exec();
    delete frm;
    // The window is deleted before the result is used; the chosen id travels through
    // Geral().Coringa.
    if (r == ModalResult::OK)
        CarregaPessoaJuridica(Geral().Coringa.toInt());
}

void TfrmCadEmpresaVinculada::CarregaPessoaJuridica(int id)
{
    TQuery q;
    q.setSql(QStringLiteral("Select P.nmPessoa, PJ.cdCNPJ, P.cdTelefones From tbgPessoa P (NoLock) Inner Join tbgPessoaJuridica PJ (NoLock)"
                            " On PJ.idPessoa = P.idPessoa Where P.idPessoa = :id"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    // An id with no matching legal entity leaves the previous entity and the boxes unchanged.
    if (q.eof())
        return;
    idPessoaJuridica = id;
    edtNome->setText(q.field(QStringLiteral("nmPessoa")).asString());
    edtCNPJ->setText(q.field(QStringLiteral("cdCNPJ")).asString());
    edtTelefones->setText(q.field(QStringLiteral("cdTelefones")).asString());
}
