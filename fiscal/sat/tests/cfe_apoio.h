#pragma once
// Test helpers of the CF-e: XPath over libxml2 on a written document, the external
// tools run without a shell, and fixture models.

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VURuCFe.h"
#include "VURuPlataforma.h"

extern char** environ;

namespace cfeteste {

inline Currency M(double v) { return Currency::FromRaw(static_cast<std::int64_t>(v * 10000.0 + (v < 0 ? -0.5 : 0.5))); }

// A parsed document (network and entities off) and XPath questions on it.
class Xml {
 public:
  explicit Xml(const std::string& texto) {
    doc_ = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "cfe.xml", nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  }
  ~Xml() {
    if (doc_) xmlFreeDoc(doc_);
  }
  Xml(const Xml&) = delete;
  Xml& operator=(const Xml&) = delete;
  bool Ok() const { return doc_ != nullptr; }

  // The string value of an XPath expression ("string(...)", "count(...)" and the like).
  std::string S(const std::string& expr) const {
    if (!doc_) return "<sem documento>";
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc_);
    xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.c_str()), ctx);
    std::string out = "<xpath inválido>";
    if (r) {
      xmlChar* s = xmlXPathCastToString(r);
      out = reinterpret_cast<const char*>(s);
      xmlFree(s);
      xmlXPathFreeObject(r);
    }
    xmlXPathFreeContext(ctx);
    return out;
  }
  // The text of the first node the expression selects, "<ausente>" when none does.
  std::string Valor(const std::string& expr) const {
    if (!doc_) return "<sem documento>";
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc_);
    xmlXPathObjectPtr o = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.c_str()), ctx);
    std::string r = "<ausente>";
    if (o && o->nodesetval && o->nodesetval->nodeNr > 0) {
      xmlChar* t = xmlNodeGetContent(o->nodesetval->nodeTab[0]);
      r = reinterpret_cast<const char*>(t);
      xmlFree(t);
    }
    if (o) xmlXPathFreeObject(o);
    xmlXPathFreeContext(ctx);
    return r;
  }
  // The names of the children of the element the expression selects, in order.
  std::string Filhos(const std::string& expr) const {
    std::string out;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc_);
    xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.c_str()), ctx);
    if (r && r->nodesetval && r->nodesetval->nodeNr > 0) {
      for (xmlNodePtr n = r->nodesetval->nodeTab[0]->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
          if (!out.empty()) out += ' ';
          out += reinterpret_cast<const char*>(n->name);
        }
    }
    if (r) xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return out;
  }

 private:
  xmlDocPtr doc_ = nullptr;
};

struct Execucao {
  int status = -1;
  std::string saida;  // stdout and stderr together
};

// Runs a program found on PATH with its arguments, no shell.
inline Execucao Executar(const std::vector<std::string>& args) {
  char saida[] = "/tmp/quorvi-cfe-exec-XXXXXX";
  const int fd = mkstemp(saida);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, fd, 1);
  posix_spawn_file_actions_adddup2(&acoes, fd, 2);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  Execucao e;
  if (posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ) == 0) {
    int st = 0;
    waitpid(pid, &st, 0);
    e.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  posix_spawn_file_actions_destroy(&acoes);
  close(fd);
  std::ifstream in(saida);
  std::stringstream ss;
  ss << in.rdbuf();
  e.saida = ss.str();
  std::remove(saida);
  return e;
}

inline std::string LerArquivo(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void GravarArquivo(const std::filesystem::path& p, const std::string& texto) {
  std::ofstream out(p, std::ios::binary);
  out << texto;
}

// xmllint --noout --nonet: empty when well-formed, else its complaint.
inline std::string ErrosXml(const std::string& texto) {
  const auto arq = std::filesystem::temp_directory_path() / ("quorvi-cfe-" + std::to_string(getpid()) + ".xml");
  GravarArquivo(arq, texto);
  Execucao e = Executar({"xmllint", "--noout", "--nonet", arq.string()});
  std::filesystem::remove(arq);
  return e.status == 0 ? "" : "xmllint: " + e.saida;
}

// A configured issuer of the normal regime with one complete sale, the way a
// signed document would come back from the device.
inline void PreencherVenda(VURuCFe::TCFe& c) {
  using namespace VURuCFe;
  c.infCFe.versao = M(0.07);
  c.infCFe.versaoDadosEnt = M(0.07);
  c.infCFe.versaoSB = 10203;
  c.infCFe.ID = "CFe35150811111111111111591234567890001234567891";
  c.ide.cUF = 35;
  c.ide.cNF = 123;
  c.ide.modelo = 59;
  c.ide.nserieSAT = 900004019;
  c.ide.nCFe = 42;
  c.ide.SetdEmi(EncodeDate(2015, 8, 21));
  c.ide.SethEmi(EncodeTime(14, 5, 9, 0));
  c.ide.cDV = 1;
  c.ide.tpAmb = taHomologacao;
  c.ide.CNPJ = "16716114000172";
  c.ide.signAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
  c.ide.assinaturaQRCODE = std::string(344, 'Q');
  c.ide.numeroCaixa = 1;
  c.Emit.CNPJ = "11111111111111";
  c.Emit.xNome = "Restaurante Bom Prato Ltda";
  c.Emit.xFant = "Bom Prato";
  c.Emit.EnderEmit.xLgr = "Rua das Flores";
  c.Emit.EnderEmit.nro = "7";
  c.Emit.EnderEmit.xBairro = "Centro";
  c.Emit.EnderEmit.xMun = "Sao Paulo";
  c.Emit.EnderEmit.CEP = 1310100;
  c.Emit.IE = "111.111.111.111";
  c.Emit.IM = "12345";
  c.Emit.cRegTrib = RTRegimeNormal;
  c.Emit.cRegTribISSQN = RTISSMEEPP;
  c.Emit.indRatISSQN = irNao;
  c.Dest.CNPJCPF = "111.444.777-35";
  c.Dest.xNome = "Maria Cliente";

  TDetCollectionItem& d = *c.Det.New();
  d.nItem = 1;
  d.Prod.cProd = "101";
  d.Prod.cEAN = "7891234567895";
  d.Prod.xProd = "Refrigerante lata";
  d.Prod.NCM = "22021000";
  d.Prod.CFOP = "5.102";
  d.Prod.uCom = "UN";
  d.Prod.qCom = M(2);
  d.Prod.vUnCom = 5.5;
  d.Prod.vProd = M(11);
  d.Prod.vDesc = M(1);
  d.Prod.vItem = M(10);
  d.Prod.vRatDesc = M(0.5);
  TobsFiscoDetCollectionItem& od = *d.Prod.obsFiscoDet.New();
  od.xCampoDet = "Cod.Prod";
  od.xTextoDet = "ABC";
  d.Imposto.vItem12741 = M(2.35);
  d.Imposto.ICMS.orig = oeNacional;
  d.Imposto.ICMS.CST = cst00;
  d.Imposto.ICMS.pICMS = M(18);
  d.Imposto.ICMS.vICMS = M(1.8);
  d.Imposto.PIS.CST = pis01;
  d.Imposto.PIS.vBC = M(10);
  d.Imposto.PIS.pPIS = M(0.0165);
  d.Imposto.PIS.vPIS = M(0.17);
  d.Imposto.COFINS.CST = cof01;
  d.Imposto.COFINS.vBC = M(10);
  d.Imposto.COFINS.pCOFINS = M(0.076);
  d.Imposto.COFINS.vCOFINS = M(0.76);
  d.infAdProd = "Gelado";

  c.Total.ICMSTot.vICMS = M(1.8);
  c.Total.ICMSTot.vProd = M(11);
  c.Total.ICMSTot.vDesc = M(1);
  c.Total.ICMSTot.vPIS = M(0.17);
  c.Total.ICMSTot.vCOFINS = M(0.76);
  c.Total.vCFe = M(9.5);
  c.Total.DescAcrEntr.vDescSubtot = M(0.5);
  c.Total.vCFeLei12741 = M(2.35);
  TMPCollectionItem& mp = *c.Pagto.New();
  mp.cMP = mpCartaodeCredito;
  mp.vMP = M(20);
  mp.cAdmC = 5;
  c.Pagto.vTroco = M(10.5);
  c.InfAdic.infCpl = "Mesa 4  -  obrigado";
  TobsFiscoCollectionItem& o = *c.InfAdic.obsFisco.New();
  o.xCampo = "xCampo1";
  o.xTexto = "xTexto1";
  *c.obsFisco.New() = o;
}

}  // namespace cfeteste
