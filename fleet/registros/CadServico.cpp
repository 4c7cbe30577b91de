/*
 * Sets up the maintenance-services register: a required description, a suggested price, and a flag
 * for whether the service needs parts.
 */
#include "fleet/registros/CadServico.h"

using namespace Frota;

TfrmCadServico::TfrmCadServico(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtServico");
    d.chave = QStringLiteral("idServico");
    d.campos = QStringLiteral("idServico, dsServico, vlPrecoSugerido, flExigePecas");
    d.de = QStringLiteral("frtServico (NoLock)");
    d.ordem = QStringLiteral("dsServico, vlPrecoSugerido");
    d.dados = {{"dsServico", QStringLiteral("Serviço"), TCampo::Texto, 100, {}, {}, {}, QStringLiteral("Informe a descrição do serviço.")},
               {"vlPrecoSugerido", QStringLiteral("Preço Sugerido"), TCampo::Valor},
               {"flExigePecas", QStringLiteral("Exige Peças"), TCampo::Marca}};
    d.grade = {{"dsServico", QStringLiteral("Serviço"), 300}, {"vlPrecoSugerido", QStringLiteral("Preço Sugerido"), 110, TFloatColumn}};
    // The price search converts the number to text on the server, so the typed text is compared
    // with SQL Server's text form of the value, not with the form's formatted display.
    d.localiza = {{QStringLiteral("Serviço"), QStringLiteral("dsServico")}, {QStringLiteral("Preço Sugerido"), QStringLiteral("CONVERT(VARCHAR(30), vlPrecoSugerido)")}};
    Define(QStringLiteral("Cadastro de Serviço"), CodigoJanela, d);
}
