// Build-time tool: turns the tax authorities' published endpoint lists
// (data/tax-authority-services.tsv and data/nfce-consultation-urls.tsv) into
// the INI text of the NF-e service table and writes it as a C++ source that
// the library compiles in.
//
//   GerarTabelaServicos <services.tsv> <nfce-consultation.tsv> <output.cpp>
//
// The table: one section per model, state (or shared authorizer) and
// environment, "Servico_versao=address" keys, "Usar" from a state that does not
// authorize itself to the authorizer that serves it, and the namespace and
// SOAP-action sections of the layout 4.00 services.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kEstados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

struct Linha {
  std::string modelo, local, ambiente, servico, operacao, metodo, versao, url;
};

std::vector<std::vector<std::string>> LerTSV(const std::string& arquivo) {
  std::ifstream f(arquivo);
  if (!f) throw std::runtime_error("não abre " + arquivo);
  std::vector<std::vector<std::string>> r;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.empty() || l[0] == '#') continue;
    std::vector<std::string> campos;
    std::stringstream ss(l);
    for (std::string c; std::getline(ss, c, '\t');) campos.push_back(c);
    if (!l.empty() && l.back() == '\t') campos.emplace_back();
    r.push_back(campos);
  }
  return r;
}

std::string Modelo(const std::string& codigo) { return codigo == "65" ? "NFCe" : "NFe"; }
std::string Ambiente(const std::string& codigo) { return codigo == "1" ? "P" : "H"; }
// The data writes the contingency authorizers without their dash.
std::string Local(const std::string& l) {
  if (l == "SVCAN") return "SVC-AN";
  if (l == "SVCRS") return "SVC-RS";
  return l;
}
// The data's service names that the table knows by another name.
std::string Servico(const std::string& s) {
  if (s == "CscNFCe") return "AdministrarCSCNFCe";
  if (s == "RecepcaoEPEC") return "EventoEPEC";
  return s;
}
// "4" and "4.00" alike, as the look-up reads keys with two decimals.
std::string Versao(const std::string& v) {
  char b[16];
  std::snprintf(b, sizeof b, "%.2f", std::stod(v));
  return b;
}

// The key stems of the namespace and action sections, by service.
const std::map<std::string, std::string> kChavesWSDL = {
    {"NfeAutorizacao", "NFeAutorizacao"},       {"NfeRetAutorizacao", "NFeRetAutorizacao"},
    {"NfeInutilizacao", "NfeInutilizacao"},     {"NfeConsultaProtocolo", "NFeConsultaProtocolo"},
    {"NfeStatusServico", "NFeStatusServico"},   {"RecepcaoEvento", "RecepcaoEvento"},
    {"NfeConsultaCadastro", "CadConsultaCadastro"}};

constexpr const char* kBaseWSDL = "http://www.portalfiscal.inf.br/nfe/wsdl/";

class Tabela {
 public:
  void Secao(const std::string& nome) {
    if (!texto_.empty()) texto_ += "\n";
    texto_ += "[" + nome + "]\n";
  }
  void Chave(const std::string& chave, const std::string& valor) { texto_ += chave + "=" + valor + "\n"; }
  const std::string& Texto() const { return texto_; }

 private:
  std::string texto_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "uso: GerarTabelaServicos <servicos.tsv> <consulta-nfce.tsv> <saida.cpp>\n";
    return 2;
  }
  try {
    std::vector<Linha> linhas;
    for (const auto& c : LerTSV(argv[1])) {
      if (c.size() < 8) throw std::runtime_error("linha com menos de 8 campos em " + std::string(argv[1]));
      linhas.push_back({c[0], Local(c[1]), c[2], c[3], c[4], c[5], c[6], c[7]});
    }
    // section -> consultation address
    std::map<std::string, std::string> consulta;
    for (const auto& c : LerTSV(argv[2])) {
      if (c.size() < 3) throw std::runtime_error("linha com menos de 3 campos em " + std::string(argv[2]));
      consulta["NFCe_" + c[1] + "_" + Ambiente(c[0])] = c[2];
    }

    std::map<std::string, std::vector<const Linha*>> porSecao;
    std::set<std::string> autorizadores;  // sections that authorize themselves
    for (const Linha& l : linhas) {
      const std::string secao = Modelo(l.modelo) + "_" + l.local + "_" + Ambiente(l.ambiente);
      porSecao[secao].push_back(&l);
      if (l.servico == "NfeAutorizacao" && !l.url.empty()) autorizadores.insert(secao);
    }

    Tabela t;
    auto escreverChaves = [&](const std::string& secao, const std::string& local) {
      bool temEndereco = false;
      for (const Linha* l : porSecao[secao]) {
        if (l->url.empty()) continue;  // a service the authority lists without an address
        if (l->servico == "NfeConsultaQR") {
          t.Chave("URL-QRCode", l->url);
        } else {
          t.Chave(Servico(l->servico) + "_" + Versao(l->versao), l->url);
          temEndereco = true;
        }
      }
      if (temEndereco) {
        t.Chave("WSDL", local == "SP" ? "WSDL_V4_SP" : "WSDL_V4");
        t.Chave("SoapAction", local == "SP" ? "SOAP_V4_SP" : (local == "BA" ? "SOAP_V4_BA" : "SOAP_V4"));
      }
      auto c = consulta.find(secao);
      if (c != consulta.end()) t.Chave("URL-ConsultaNFCe", c->second);
    };

    for (const std::string modelo : {"NFe", "NFCe"}) {
      for (const char* uf : kEstados)
        for (const std::string amb : {"P", "H"}) {
          const std::string secao = modelo + "_" + uf + "_" + amb;
          t.Secao(secao);
          // Who serves a state that does not authorize itself: MA's NF-e the
          // national virtual authorizer, every other the one of RS.
          if (!autorizadores.count(secao))
            t.Chave("Usar", modelo + "_" + (modelo == "NFe" && std::string(uf) == "MA" ? "SVAN" : "SVRS") + "_" + amb);
          escreverChaves(secao, uf);
        }
      const std::vector<std::string> compartilhados =
          modelo == "NFe" ? std::vector<std::string>{"SVAN", "SVRS", "SVC-AN", "SVC-RS", "AN"}
                          : std::vector<std::string>{"SVAN", "SVRS"};
      for (const std::string& local : compartilhados)
        for (const std::string amb : {"P", "H"}) {
          const std::string secao = modelo + "_" + local + "_" + amb;
          t.Secao(secao);
          escreverChaves(secao, local);
        }
    }

    // Namespaces and actions, from the NF-e production rows of the authority
    // whose names they follow; a service it lacks takes the common one.
    auto secoesWSDL = [&](const std::string& local, bool wsdl, bool acao, const std::string& sufixo) {
      std::map<std::string, const Linha*> comum, proprio;
      for (const Linha& l : linhas) {
        if (l.modelo != "55" || l.ambiente != "1" || !kChavesWSDL.count(l.servico)) continue;
        if (l.local == "SVRS") comum[l.servico] = &l;
        if (l.local == local) proprio[l.servico] = &l;
      }
      for (int tipo = 0; tipo < 2; ++tipo) {
        if ((tipo == 0 && !wsdl) || (tipo == 1 && !acao)) continue;
        t.Secao((tipo == 0 ? "WSDL_V4" : "SOAP_V4") + sufixo);
        for (const auto& [servico, chave] : kChavesWSDL) {
          const Linha* l = proprio.count(servico) ? proprio[servico] : comum[servico];
          if (!l) continue;
          const std::string ns = kBaseWSDL + l->operacao;
          t.Chave(chave + "_" + Versao(l->versao), tipo == 0 ? ns : ns + "/" + l->metodo);
        }
      }
    };
    secoesWSDL("SVRS", true, true, "");
    secoesWSDL("SP", true, true, "_SP");
    secoesWSDL("BA", false, true, "_BA");

    std::ofstream saida(argv[3], std::ios::binary);
    saida << "// Written by GerarTabelaServicos from data/*.tsv: do not edit.\n"
             "#include <cstddef>\n\n"
             "extern const char kTabelaServicosNFe[];\n"
             "extern const std::size_t kTabelaServicosNFeTamanho;\n\n"
             "const char kTabelaServicosNFe[] =\n";
    std::istringstream ls(t.Texto());
    for (std::string l; std::getline(ls, l);) {
      std::string escapado;
      for (char c : l) {
        if (c == '"' || c == '\\') escapado += '\\';
        escapado += c;
      }
      saida << "    \"" << escapado << "\\n\"\n";
    }
    saida << "    ;\nconst std::size_t kTabelaServicosNFeTamanho = sizeof(kTabelaServicosNFe) - 1;\n";
    if (!saida) throw std::runtime_error("não grava " + std::string(argv[3]));
  } catch (const std::exception& e) {
    std::cerr << "GerarTabelaServicos: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
