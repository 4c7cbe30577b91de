#include "CadLocal.h"
#include "Geral.h"
#include "Permissoes.h"
#include "Visibilidade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

using namespace Inventario;

namespace {

bool editando(TOperacao op) { return op == TOperacao::i || op == TOperacao::u; }

// The group/detail window's two captions.
void Rotulos(TfrmCad_SubDetalhe *w, const QString &grupo, const QString &detalhe)
{
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (l->text() == QLatin1String("Selecione um Grupo:"))
            l->setText(grupo);
        else if (l->text() == QLatin1String("Selecione um Item:"))
            l->setText(detalhe);
    }
}

}

// ====================================================================== locations

TfrmCadLocal::TfrmCadLocal(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Locais"));
    Permissoes::setTag(this, CodigoJanela);
    Permissoes::setTag(tbtInclui, CodigoJanela + 1);
    Permissoes::setTag(tbtAltera, CodigoJanela + 2);
    Permissoes::setTag(tbtExclui, CodigoJanela + 5);

    cmbLocalizaPor->addItem(QStringLiteral("Filial"), QStringLiteral("F.nmFilial"));
    cmbLocalizaPor->addItem(QStringLiteral("Local"), QStringLiteral("L.nmLocal"));
    cmbLocalizaPor->addItem(QStringLiteral("Tipo de Local"), QStringLiteral("T.nmTipoLocal"));
    chkFiltroTombamento = ChkLista(this, QStringLiteral("Tombamento"), false);
    chkFiltroTombamento->setObjectName(QStringLiteral("chkFiltroTombamento"));
    chkFiltroDesativado = ChkLista(this, QStringLiteral("Desativado"), false);
    chkFiltroDesativado->setObjectName(QStringLiteral("chkFiltroDesativado"));

    SPI.setProcedureName(QStringLiteral("SPIestLocal2"));
    SPU.setProcedureName(QStringLiteral("SPUestLocal2"));
    SPD.setProcedureName(QStringLiteral("SPDestlocal"));

    auto *f = new QFormLayout(tbsDados);
    edtDescricao = new QLineEdit(tbsDados);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(50);
    cbbFilial = new QComboBox(tbsDados);
    cbbFilial->setObjectName(QStringLiteral("cbbFilial"));
    cbbTipoLocal = new QComboBox(tbsDados);
    cbbTipoLocal->setObjectName(QStringLiteral("cbbTipoLocal"));
    auto chk = [this](const char *nome, const QString &texto, const QString &dica) {
        auto *c = new QCheckBox(texto, tbsDados);
        c->setObjectName(QString::fromLatin1(nome));
        c->setToolTip(dica);
        return c;
    };
    chkTombamento = chk("chkTombamento", QStringLiteral("Tombamento"),
                        QStringLiteral("Se Marcado, este Local é definido como um Local Para Tombamento de Patrimônio"));
    chkDesativado = chk("chkDesativado", QStringLiteral("Desativado"), QStringLiteral("Se Marcado este Local passa a Ficar Desativado Para Movimentações"));
    chkCentroDistribuicao = chk("chkCentroDistribuicao", QStringLiteral("Centro de Distribuição"), QString());
    chkRepasseFlores = chk("chkRepasseFlores", QStringLiteral("Repasse Flores"), QString());
    f->addRow(QStringLiteral("Descrição do Local"), edtDescricao);
    f->addRow(QStringLiteral("Filial"), cbbFilial);
    f->addRow(QStringLiteral("Tipo de Local:"), cbbTipoLocal);
    for (QCheckBox *c : {chkTombamento, chkDesativado, chkCentroDistribuicao, chkRepasseFlores})
        f->addRow(QString(), c);
    connect(chkTombamento, &QCheckBox::toggled, this, [this] { chkTombamentoClick(); });
}

void TfrmCadLocal::chkTombamentoClick()
{
    // an asset location is always of the asset type
    if (chkTombamento->isChecked()) {
        const int i = cbbTipoLocal->findData(TipoLocalTombamento);
        if (i >= 0)
            cbbTipoLocal->setCurrentIndex(i);
        cbbTipoLocal->setEnabled(false);
    } else {
        cbbTipoLocal->setEnabled(true);
    }
}

void TfrmCadLocal::MontaQry(bool PreencherCampos)
{
    QString filtro = QStringLiteral("L.flDesativado = :flDesativado");
    if (chkFiltroTombamento->isChecked())
        filtro += QStringLiteral(" And L.flTombamento = 1");
    if (idUsuarioFiltro > 0)
        filtro += QStringLiteral(" And Exists (Select 1 From estUsuarioLocal UL (NoLock) Where UL.idLocal = L.idLocal And UL.idUsuario = :idUsuarioFiltro)");
    const bool registro = Op() != TOperacao::l && (editando(Op()) || PreencherCampos);
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("L.idLocal, L.nmLocal, L.idFilial, L.idTipoLocal, L.flTombamento, L.flDesativado, L.flCentroDistribuicao,"
                                  " L.flRepasseFlores, F.nmFilial, T.nmTipoLocal, CONCAT(F.nmFilial, ' - ', L.nmLocal) As nmLocalCompleto"),
                   QStringLiteral("estLocal L (NoLock) Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial"
                                  " Left Join estTipoLocal T (NoLock) On T.idTipoLocal = L.idTipoLocal"),
                   QStringLiteral("L.idLocal"), QStringLiteral("F.nmFilial, L.nmLocal"), registro ? QString() : filtro, 50);
    if (!registro) {
        QRY->bind(QStringLiteral(":flDesativado"), chkFiltroDesativado->isChecked() ? 1 : 0);
        if (idUsuarioFiltro > 0)
            QRY->bind(QStringLiteral(":idUsuarioFiltro"), idUsuarioFiltro);
    }
}

void TfrmCadLocal::RetornaDados()
{
    TQuery f(QStringLiteral("Select idFilial, nmFilial From tbgFilial (NoLock) Order By nmFilial"));
    PreencheCbb(cbbFilial, f, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), 0);
    TQuery t(QStringLiteral("Select idTipoLocal, nmTipoLocal From estTipoLocal (NoLock) Order By nmTipoLocal"));
    PreencheCbb(cbbTipoLocal, t, QStringLiteral("idTipoLocal"), QStringLiteral("nmTipoLocal"), 0, QStringLiteral("--ESCOLHA UM TIPO DE LOCAL"));
}

void TfrmCadLocal::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 250, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocal"), QStringLiteral("Local"), 250, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmTipoLocal"), QStringLiteral("Tipo de Local"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("flTombamento"), QStringLiteral("Tombamento"), 100, dbg, TBooleanColumn);
    AdicionaColuna(QStringLiteral("flDesativado"), QStringLiteral("Desativado"), 100, dbg, TBooleanColumn);
    AdicionaColuna(QStringLiteral("flRepasseFlores"), QStringLiteral("Repasse Flor"), 100, dbg, TBooleanColumn);
}

void TfrmCadLocal::Parametros(TStoredProc &sp)
{
    sp.setParam(QStringLiteral("@nmLocal"), edtDescricao->text().trimmed());
    sp.setParam(QStringLiteral("@idFilial"), TGeral::CbbChave(cbbFilial));
    sp.setParam(QStringLiteral("@idTipoLocal"), TGeral::CbbChave(cbbTipoLocal));
    sp.setParam(QStringLiteral("@flTombamento"), chkTombamento->isChecked());
    sp.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked());
    sp.setParam(QStringLiteral("@flRepasseFlores"), chkRepasseFlores->isChecked());
    sp.setParam(QStringLiteral("@flCentroDistribuicao"), chkCentroDistribuicao->isChecked());
}

void TfrmCadLocal::SetInsert() { Parametros(SPI); }

void TfrmCadLocal::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idLocal"), ChaveID);
    Parametros(SPU);
}

void TfrmCadLocal::SetDelete() { SPD.setParam(QStringLiteral("@idLocal"), ChaveID); }
void TfrmCadLocal::SetKey() { ChaveID = SPI.param(QStringLiteral("@idLocal")).toInt(); }

void TfrmCadLocal::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idLocal")).asInteger());
    edtDescricao->setText(QRY->field(QStringLiteral("nmLocal")).asString());
    cbbFilial->setCurrentIndex(TGeral::RetornaIndexComboBox(cbbFilial, int(QRY->field(QStringLiteral("idFilial")).asInteger())));
    cbbTipoLocal->setCurrentIndex(TGeral::RetornaIndexComboBox(cbbTipoLocal, int(QRY->field(QStringLiteral("idTipoLocal")).asInteger())));
    chkTombamento->setChecked(QRY->field(QStringLiteral("flTombamento")).asBoolean());
    chkDesativado->setChecked(QRY->field(QStringLiteral("flDesativado")).asBoolean());
    chkCentroDistribuicao->setChecked(QRY->field(QStringLiteral("flCentroDistribuicao")).asBoolean());
    chkRepasseFlores->setChecked(QRY->field(QStringLiteral("flRepasseFlores")).asBoolean());
    chkTombamentoClick();
}

void TfrmCadLocal::Foco() { edtDescricao->setFocus(); }

void TfrmCadLocal::tbtGravaClick()
{
    if (editando(Op())) {
        chkTombamentoClick();
        if (edtDescricao->text().trimmed().isEmpty()) {
            Geral().MSG_OK(QStringLiteral("Campo Descrição é Obrigatório"), false);
            edtDescricao->setFocus();
            return;
        }
        if (TGeral::CbbChave(cbbTipoLocal) <= 0) {
            Geral().MSG_OK(QStringLiteral("Você deve Escolher um Tipo de Local."), false);
            cbbTipoLocal->setFocus();
            return;
        }
    }
    TfrmCad_SP::tbtGravaClick();
}

// ====================================================================== location types

TfrmCadTipoLocal::TfrmCadTipoLocal(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Tipo de Local"));
    cmbLocalizaPor->addItem(QStringLiteral("Tipo de Local"), QStringLiteral("nmTipoLocal"));
    SPI.setProcedureName(QStringLiteral("SPIestTipoLocal"));
    SPU.setProcedureName(QStringLiteral("SPUestTipoLocal"));
    SPD.setProcedureName(QStringLiteral("SPDestTipoLocal"));
    auto *f = new QFormLayout(tbsDados);
    edtTipoLocal = new QLineEdit(tbsDados);
    edtTipoLocal->setObjectName(QStringLiteral("edtTipoLocal"));
    edtTipoLocal->setMaxLength(50);
    f->addRow(QStringLiteral("Tipo de Local:"), edtTipoLocal);
}

void TfrmCadTipoLocal::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos, QStringLiteral("idTipoLocal, nmTipoLocal"), QStringLiteral("estTipoLocal (NoLock)"), QStringLiteral("idTipoLocal"),
                   QStringLiteral("nmTipoLocal"));
}

void TfrmCadTipoLocal::SetVisible() { AdicionaColuna(QStringLiteral("nmTipoLocal"), QStringLiteral("Tipo de Local"), 350, dbg, TSemFormato); }

void TfrmCadTipoLocal::SetInsert() { SPI.setParam(QStringLiteral("@nmTipoLocal"), edtTipoLocal->text().trimmed().toUpper()); }

void TfrmCadTipoLocal::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idTipoLocal"), ChaveID);
    SPU.setParam(QStringLiteral("@nmTipoLocal"), edtTipoLocal->text().trimmed().toUpper());
}

void TfrmCadTipoLocal::SetDelete() { SPD.setParam(QStringLiteral("@idTipoLocal"), ChaveID); }
void TfrmCadTipoLocal::SetKey() { ChaveID = SPI.param(QStringLiteral("@idTipoLocal")).toInt(); }

void TfrmCadTipoLocal::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idTipoLocal")).asInteger());
    edtTipoLocal->setText(QRY->field(QStringLiteral("nmTipoLocal")).asString());
}

void TfrmCadTipoLocal::Foco() { edtTipoLocal->setFocus(); }

void TfrmCadTipoLocal::tbtGravaClick()
{
    if (editando(Op()) && edtTipoLocal->text().trimmed().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Informe o tipo de local."), false);
        edtTipoLocal->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}

// ====================================================================== data-centre locations

TfrmCadLocalFilial::TfrmCadLocalFilial(QWidget *owner) : TfrmCad_SubDetalhe(owner)
{
    setWindowTitle(QStringLiteral("Indicação CPD Locais - Filiais"));
    Rotulos(this, QStringLiteral("Selecione o Local:"), QStringLiteral("Selecione as Filiais:"));
    IdentificadorSubDetalhe = QStringLiteral("idFilial");
    spInsere.setProcedureName(QStringLiteral("SPIestCpdLocalFilial"));
    spExclui.setProcedureName(QStringLiteral("SPDestCpdLocalFilial"));
}

void TfrmCadLocalFilial::MontaGrupos()
{
    LsvGrupo->clear();
    qryGrupo.setSql(QStringLiteral("Select idLocal, nmLocal From estLocal (NoLock) Where idTipoLocal = :idTipoLocal Order By nmLocal"));
    qryGrupo.bind(QStringLiteral(":idTipoLocal"), TipoLocalCPD);
    for (qryGrupo.open(); !qryGrupo.eof(); qryGrupo.next())
        adicionaGrupo(int(qryGrupo.field(QStringLiteral("idLocal")).asInteger()), qryGrupo.field(QStringLiteral("nmLocal")).asString());
    qryGrupo.close();
}

void TfrmCadLocalFilial::MontaSubDetalhes(bool SomenteSelecionadas)
{
    lsvDetalhe->clear();
    QString sql = QStringLiteral("Select F.idFilial, F.nmFilial, Case When C.idFilial Is Null Then 0 Else 1 End As Marcado From tbgFilial F (NoLock)"
                                 " Left Join estCpdLocalFilial C (NoLock) On C.idFilial = F.idFilial And C.idLocal = :idLocal");
    if (SomenteSelecionadas)
        sql += QStringLiteral(" Where C.idFilial Is Not Null");
    qrySubDetalhe.setSql(sql + QStringLiteral(" Order By F.nmFilial"));
    qrySubDetalhe.bind(QStringLiteral(":idLocal"), GrupoSelecionado());
    for (qrySubDetalhe.open(); !qrySubDetalhe.eof(); qrySubDetalhe.next())
        adicionaDetalhe(int(qrySubDetalhe.field(QStringLiteral("idFilial")).asInteger()), qrySubDetalhe.field(QStringLiteral("nmFilial")).asString(),
                        qrySubDetalhe.field(QStringLiteral("Marcado")).asBoolean());
    qrySubDetalhe.close();
    TfrmCad_SubDetalhe::MontaSubDetalhes(SomenteSelecionadas);
}

void TfrmCadLocalFilial::SetInsert()
{
    spInsere.setParam(QStringLiteral("@idLocal"), idGrupo).setParam(QStringLiteral("@idFilial"), idDetalhe);
}

void TfrmCadLocalFilial::SetDelete()
{
    spExclui.setParam(QStringLiteral("@idLocal"), idGrupo).setParam(QStringLiteral("@idFilial"), idDetalhe);
}

// ====================================================================== location users

TfrmCadUsuarioLocal::TfrmCadUsuarioLocal(QWidget *owner) : TfrmCad_SubDetalhe(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Usuários do Local"));
    Rotulos(this, QStringLiteral("Selecione um Local:"), QStringLiteral("Usuários do Local Selecionado:"));
    IdentificadorSubDetalhe = QStringLiteral("idUsuario");
    lsvDetalhe->setHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Nome")});
    spInsere.setProcedureName(QStringLiteral("SPIestUsuarioLocal"));
    spExclui.setProcedureName(QStringLiteral("SPDestUsuarioLocal"));
}

void TfrmCadUsuarioLocal::MontaGrupos()
{
    LsvGrupo->clear();
    qryGrupo.setSql(QStringLiteral("Select idLocal, nmLocalCompleto From vwestLocal (NoLock) Order By nmFilial, nmLocal"));
    for (qryGrupo.open(); !qryGrupo.eof(); qryGrupo.next())
        adicionaGrupo(int(qryGrupo.field(QStringLiteral("idLocal")).asInteger()), qryGrupo.field(QStringLiteral("nmLocalCompleto")).asString());
    qryGrupo.close();
}

void TfrmCadUsuarioLocal::MontaSubDetalhes(bool SomenteSelecionadas)
{
    lsvDetalhe->clear();
    QString sql = QStringLiteral("Select U.idPessoa As idUsuario, U.nmLogin, P.nmPessoa, Case When UL.idUsuario Is Null Then 0 Else 1 End As Marcado"
                                 " From segUsuario U (NoLock) Inner Join tbgPessoa P (NoLock) On P.idPessoa = U.idPessoa"
                                 " Left Join estUsuarioLocal UL (NoLock) On UL.idUsuario = U.idPessoa And UL.idLocal = :idLocal");
    if (SomenteSelecionadas)
        sql += QStringLiteral(" Where UL.idUsuario Is Not Null");
    qrySubDetalhe.setSql(sql + QStringLiteral(" Order By U.nmLogin, P.nmPessoa"));
    qrySubDetalhe.bind(QStringLiteral(":idLocal"), GrupoSelecionado());
    for (qrySubDetalhe.open(); !qrySubDetalhe.eof(); qrySubDetalhe.next())
        adicionaDetalhe(int(qrySubDetalhe.field(QStringLiteral("idUsuario")).asInteger()), qrySubDetalhe.field(QStringLiteral("nmLogin")).asString(),
                        qrySubDetalhe.field(QStringLiteral("Marcado")).asBoolean(), {qrySubDetalhe.field(QStringLiteral("nmPessoa")).asString()});
    qrySubDetalhe.close();
    TfrmCad_SubDetalhe::MontaSubDetalhes(SomenteSelecionadas);
}

void TfrmCadUsuarioLocal::SetInsert()
{
    spInsere.setParam(QStringLiteral("@idUsuario"), idDetalhe).setParam(QStringLiteral("@idLocal"), idGrupo);
}

void TfrmCadUsuarioLocal::SetDelete()
{
    spExclui.setParam(QStringLiteral("@idUsuario"), idDetalhe).setParam(QStringLiteral("@idLocal"), idGrupo);
}
