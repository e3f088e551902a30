// A whole note as INI text, both ways: the order of the groups, the defaults the
// reader takes from the component's settings, and the key check before writing.

#include "VURuChaveAcesso.h"
#include "VURuConversaoNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNFeIniTabela.h"
#include "VURuNotasFiscais.h"
#include "VURuUtilArquivos.h"

bool NotaFiscal::LerArqIni(const std::string& AIniString) {
  TMemIniFile ini;
  CarregarIni(AIniString, ini);
  const TConfiguracoesNFe& conf = Configuracoes();
  std::vector<std::string> alertas;
  const VURuNFeIni::Padroes padroes{VersaoDFParaCodigo(conf.Geral().VersaoDF()),
                                    std::to_string(conf.Geral().FormaEmissaoCodigo()),
                                    TipoAmbienteParaCodigo(conf.WebServices().Ambiente()), &alertas};
  // Several defaults depend on groups read before them, so the order is fixed;
  // a date or strict integer that does not convert stops here, keeping what
  // was read and writing no XML.
  TNFe& n = *FNFe;
  VURuNFeIni::LerCabecalho(ini, n, padroes);
  VURuNFeIni::LerItens(ini, n);
  VURuNFeIni::LerFechamento(ini, n);
  GerarXML();
  // What the text held that the note left out, after the writer's own alerts.
  if (!alertas.empty()) {
    TStringList a;
    a.SetText(FAlertas);
    for (const std::string& l : alertas) a.Add(l);
    FAlertas = a.Text();
  }
  return true;
}

std::string NotaFiscal::GerarNFeIni() {
  const TNFe& n = *FNFe;
  if (!ChaveAcessoValida(n.infNFe.ID))
    throw EVURuNFeException(ModeloDFParaPrefixo(Configuracoes().Geral().ModeloDF()) +
                            " Inconsistente para gerar INI. Chave Inválida.");
  TMemIniFile ini;
  VURuNFeIni::GravarCabecalho(ini, n);
  VURuNFeIni::GravarItens(ini, n);
  VURuNFeIni::GravarFechamento(ini, n);

  // Each section as its lines and a blank line, then the blank lines dropped.
  TStringList linhas;
  ini.GetStrings(linhas);
  std::string texto;
  for (const std::string& l : linhas) texto += l + "\r\n";
  if (!texto.empty()) texto += "\r\n";
  std::string r;
  r.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    if (texto.compare(i, 4, "\r\n\r\n") == 0) {
      r += "\r\n";
      i += 4;
    } else {
      r += texto[i++];
    }
  }
  return r;
}

bool TNotasFiscais::LoadFromIni(const std::string& AIniString) {
  Add().LerArqIni(AIniString);
  return Count() > 0;
}

std::string TNotasFiscais::GerarIni() { return Count() == 0 ? std::string() : Items(0).GerarNFeIni(); }
