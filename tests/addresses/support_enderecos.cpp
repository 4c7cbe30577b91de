/*
 * Builds the address test world: a fresh catalogue and service set, a session logged in as maria
 * (user 1), and the regions, states, cities, district, neighbourhoods and streets described in the
 * header.
 */
#include "support_enderecos.h"

EndMundo::EndMundo()
{
    cat = std::make_unique<TestCatalogue>();
    svc = std::make_unique<TestServices>();
    svc->local().nmLogin = QStringLiteral("maria");
    svc->local().idUsuario = 1;
    // The rows include the city name Juazeiro in two states, BA with no region, a street whose
    // quote is doubled in the SQL, a street with a NULL CEP and several rows that are not
    // homologated.
    cat->exec(QStringLiteral(
        "INSERT INTO tbgRegiao (idRegiao, nmRegiao, flSistema) VALUES (1, 'Sudeste', 1), (2, 'Interior', 0);"
        "INSERT INTO tbgEstado (idEstado, sgEstado, nmEstado, flHomologado, idRegiao) VALUES (1, 'SP', 'São Paulo', 1, 1), (2, 'BA', 'Bahia', 1, NULL);"
        "INSERT INTO tbgCidade (idCidade, nmCidade, idEstado, flHomologado) VALUES (1, 'São João do Rio Preto', 1, 1), (2, 'Juazeiro', 1, 1),"
        " (3, 'São João da Boa Vista', 1, 0), (4, 'Juazeiro', 2, 1), (5, 'Salvador', 2, 1), (6, 'Recife Antigo', 1, 1);"
        "INSERT INTO tbgDistrito (idDistrito, nmDistrito, idCidade, flHomologado) VALUES (1, 'Talhado', 1, 1);"
        "INSERT INTO tbgBairro (idBairro, nmBairro, idCidade, flHomologado) VALUES (1, 'Centro', 1, 1), (2, 'Jardim das Flores', 1, 1);"
        "INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, cdCEP, idBairro, idDistrito, flHomologado) VALUES"
        " (1, 'Rua das Flores', '15010-100', 1, NULL, 1), (2, 'Rua das Flores do Campo', '15010-200', 1, NULL, 1), (3, 'Rua D''Água', NULL, 1, NULL, 1),"
        " (4, 'Rua 5000', '15010-400', 1, NULL, 1), (5, 'Avenida Brasil', '15010-500', 1, 1, 0)"));
}

EndMundo::~EndMundo()
{
    // The services are released before the catalogue they were created after.
    svc.reset();
    cat.reset();
}

// Appends the code to the session's permissions; calling it twice adds the code twice.
void EndMundo::homologa() { svc->local().Permissoes << QStringLiteral("102014010"); }
