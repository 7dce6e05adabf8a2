/* example-host: a host application in C that drives the installed libraries
 * through their exported calls alone.  It converts one file into an output
 * folder, choosing the road by the file's name:
 *
 *   example-host OUTDIR FILE.xml     vocabulary XML: XML source -> XO tree -> XML writer
 *   example-host OUTDIR FILE.so.txt  content-stream script: replay filter -> engine -> writer
 *   example-host OUTDIR FILE         plain text, a paragraph a line: text filter -> engine -> writer
 *
 * The main file is named after FILE (plus ".xml" for a script or text);
 * embedded pictures become PNG files beside it.  Every status is checked:
 * 0 when the conversion was written, 1 when a call failed (it is named
 * with its status), 64 for a usage error.
 *
 * Against an installed tree (see README.md):
 *   cc host.c $(pkg-config --cflags --libs quorlandoc) -Wl,-rpath,'$ORIGIN/../lib' -o example-host
 * or examples/CMakeLists.txt, through find_package(Quorlandoc).
 */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "QuorVersion.h"
#include "components/frame/VwEntries.h"
#include "components/xmlsource/VxQuor.h"
#include "components/xmlwriter/ExXw.h"
#include "engine/CcquorEntries.h"
#include "platform/da.h"
#include "platform/filter.h"
#include "platform/io.h"
#include "platform/ut.h"
#include "platform/xo.h"

/* The option that names the file type embedded pictures are converted to;
 * the platform stand-in's export service makes PNG files alone. */
#define OPTION_GRAPHIC_FORMAT 6u
#define FILE_TYPE_PNG 1574u
/* XOGetDocumentState once the document has ended. */
#define DOCUMENT_ENDED 2u
/* Reads past the end of the filter's content in which the engine must
 * finish the document (it may owe writing that breaks put off). */
#define MAX_READS_PAST_END 100000

/* A component library, bound by name, with its instance block. */
typedef struct {
  void *library;
  void *rtns[VW_RTN_WORDS];
  void *instance;
} Component;

static const char *g_program = "example-host";

static int failed(const char *what, uint32_t status) {
  fprintf(stderr, "%s: %s failed with status %u\n", g_program, what, (unsigned)status);
  return 0;
}

static int endsWith(const char *text, const char *end) {
  size_t n = strlen(text), m = strlen(end);
  return n >= m && strcmp(text + n - m, end) == 0;
}

/* Loads the library from the library folder, lets it fill its routine
 * table, checks that the words this host calls are there, and allocates
 * an instance whose first user word is the XO tree. */
static int bind(Component *c, const char *libDir, const char *name, void *xo, const int *words) {
  char path[4096];
  VWGETRTNSPROC getRtns;
  memset(c, 0, sizeof *c);
  snprintf(path, sizeof path, "%s/%s", libDir, name);
  c->library = UTLoadLibrary(path, 0);
  if (c->library == NULL) {
    fprintf(stderr, "%s: cannot load %s\n", g_program, path);
    return 0;
  }
  getRtns = (VWGETRTNSPROC)UTGetEntryFunctionPointer(c->library, VW_GETRTNS_NAME);
  if (getRtns == NULL) {
    fprintf(stderr, "%s: %s exports no %s\n", g_program, path, VW_GETRTNS_NAME);
    return 0;
  }
  getRtns(c->rtns, VW_HOST_VERSION);
  for (; *words != 0; ++words) {
    if (c->rtns[*words] == NULL) {
      fprintf(stderr, "%s: %s leaves word %d of its routine table empty\n", g_program, path, *words);
      return 0;
    }
  }
  c->instance = ((VWALLOCPROC)c->rtns[VW_RTN_ALLOC])();
  if (c->instance == NULL) {
    fprintf(stderr, "%s: %s could not allocate an instance\n", g_program, path);
    return 0;
  }
  ((VWSETUSERPROC)c->rtns[VW_RTN_SETUSER])(xo, NULL, c->instance);
  return 1;
}

static void unbind(Component *c) {
  if (c->instance != NULL) ((VWFREEPROC)c->rtns[VW_RTN_FREE])(c->instance);
  UTUnloadLibrary(c->library);
}

static const int ENGINE_WORDS[] = {VW_RTN_ALLOC, VW_RTN_FREE, VW_RTN_SETUSER, VW_RTN_OPEN, VW_RTN_SECTION,
                                   VW_RTN_READ, VW_RTN_CLOSE, 0};
static const int SOURCE_WORDS[] = {VW_RTN_ALLOC, VW_RTN_FREE, VW_RTN_SETUSER, VW_RTN_OPEN, VW_RTN_SECTION,
                                   VW_RTN_READ, VW_RTN_CLOSE, 0};
static const int WRITER_WORDS[] = {VW_RTN_ALLOC, VW_RTN_FREE, VW_RTN_SETUSER, VW_RTN_OPEN, VW_RTN_EXECUTE,
                                   VW_RTN_CLOSE, 0};

/* The engine over a source filter: open, section, read until the tree's
 * document has ended, close. */
static int runEngine(Component *engine, void *document, void *xo, FILTERtag *filter) {
  CCOPENPROC open = (CCOPENPROC)engine->rtns[VW_RTN_OPEN];
  CCSTEPPROC section = (CCSTEPPROC)engine->rtns[VW_RTN_SECTION];
  CCSTEPPROC read = (CCSTEPPROC)engine->rtns[VW_RTN_READ];
  CCSTEPPROC close = (CCSTEPPROC)engine->rtns[VW_RTN_CLOSE];
  int pastEnd = 0;
  uint32_t closed;
  uint32_t st = open(document, filter, 0, 0, 0, engine->instance);
  if (st != 0) {
    close(filter, NULL, engine->instance);
    return failed("the engine's open", st);
  }
  st = section(filter, xo, engine->instance);
  while (st == 0 && XOGetDocumentState(xo) != DOCUMENT_ENDED && pastEnd < MAX_READS_PAST_END) {
    if (FLTAtEnd(filter) != 0) ++pastEnd;
    st = read(filter, xo, engine->instance);
  }
  closed = close(filter, NULL, engine->instance);
  if (st != 0) return failed("the engine's read", st);
  if (closed != 0) return failed("the engine's close", closed);
  if (XOGetDocumentState(xo) != DOCUMENT_ENDED) {
    fprintf(stderr, "%s: the engine did not complete the document\n", g_program);
    return 0;
  }
  return 1;
}

/* The XML source over the file: open, section, read until the document
 * has ended, close; the source says why it failed. */
static int runSource(Component *source, void *document, void *xo, HIOFILE in) {
  VXOPENPROC open = (VXOPENPROC)source->rtns[VW_RTN_OPEN];
  VXSTEPPROC section = (VXSTEPPROC)source->rtns[VW_RTN_SECTION];
  VXSTEPPROC read = (VXSTEPPROC)source->rtns[VW_RTN_READ];
  VXSTEPPROC close = (VXSTEPPROC)source->rtns[VW_RTN_CLOSE];
  VXERRORTEXTPROC errorText = (VXERRORTEXTPROC)UTGetEntryFunctionPointer(source->library, VX_ERROR_TEXT_NAME);
  char why[512] = "";
  uint32_t st = open(document, in, 0, 0, 0, source->instance);
  if (st == 0) st = section(0, 0, source->instance);
  while (st == 0 && XOGetDocumentState(xo) != DOCUMENT_ENDED) st = read(0, 0, source->instance);
  if (st != 0 && errorText != NULL) errorText(source->instance, why, sizeof why);
  close(0, 0, source->instance);
  if (st != 0) {
    fprintf(stderr, "%s: reading failed with status %u: %s\n", g_program, (unsigned)st, why);
    return 0;
  }
  return 1;
}

/* The writer: open on the main file's name, execute, close. */
static int runWriter(Component *writer, void *document, void *xo, const char *mainName) {
  XWOPENPROC open = (XWOPENPROC)writer->rtns[VW_RTN_OPEN];
  XWEXECUTEPROC execute = (XWEXECUTEPROC)writer->rtns[VW_RTN_EXECUTE];
  XWCLOSEPROC close = (XWCLOSEPROC)writer->rtns[VW_RTN_CLOSE];
  XWFILESPEC spec;
  uint32_t st, closed;
  spec.specType = IOSPEC_PATH_ALT;
  spec.spec = mainName;
  st = open(document, xo, 0, &spec, 0, writer->instance);
  if (st == 0) st = execute(xo, 0, writer->instance);
  closed = close(0, 0, writer->instance);
  if (st != 0) return failed("writing", st);
  if (closed != 0) return failed("the writer's close", closed);
  return 1;
}

/* Reads the input into the tree with the component that reads it; the
 * component stays bound (values in the tree may point to its constants). */
static int readInput(Component *reader, const char *libDir, void *document, void *xo, const char *input) {
  HIOFILE in = NULL;
  FILTERtag *filter = NULL;
  uint32_t st = 0;
  int ok = 0;
  if (IOCreate(&in, IOSPEC_PATH, input, IOOPEN_READ) != 0) {
    fprintf(stderr, "%s: cannot read %s\n", g_program, input);
    return 0;
  }
  if (endsWith(input, ".xml")) {
    ok = bind(reader, libDir, "libvs_quor.so", xo, SOURCE_WORDS) && runSource(reader, document, xo, in);
  } else {
    /* Objects a script embeds by file name are found beside it. */
    DASetDocumentSource(document, input);
    filter = endsWith(input, ".so.txt") ? FLTCreateReplayFile(in, &st) : FLTCreatePlainTextFile(in, &st);
    if (filter == NULL) {
      fprintf(stderr, "%s: %s: status %u %s\n", g_program, input, (unsigned)st, FLTGetError(NULL));
    } else {
      ok = bind(reader, libDir, "libccquor.so", xo, ENGINE_WORDS) && runEngine(reader, document, xo, filter);
      FLTDestroy(filter);
    }
  }
  in->close(in);
  return ok;
}

int main(int argc, char **argv) {
  const char *outDir, *input, *libDir, *base;
  char exePath[4096], mainName[1024];
  uint32_t png = FILE_TYPE_PNG;
  Component reader, writer;
  void *document, *xo;
  int ok;
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("%s %s\n", g_program, QUOR_VERSION);
    return 0;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: %s OUTDIR FILE   (FILE.xml, FILE.so.txt or a plain-text FILE)\n", g_program);
    return 64;
  }
  outDir = argv[1];
  input = argv[2];

  /* The libraries lie beside the platform library this program runs with;
   * the schema registry finds its modules beside the "executable" the
   * platform reports, so that is the library folder too. */
  libDir = UTGetLibraryDir();
  if (libDir[0] == 0 || snprintf(exePath, sizeof exePath, "%s/", libDir) >= (int)sizeof exePath) {
    fprintf(stderr, "%s: the library folder is unknown\n", g_program);
    return 1;
  }
  UTSetExePath(exePath);
  if (mkdir(outDir, 0777) != 0 && errno != EEXIST) {
    fprintf(stderr, "%s: cannot make %s: %s\n", g_program, outDir, strerror(errno));
    return 1;
  }
  /* Nothing is written outside the output folder. */
  if (IOSetOutputDirectory(outDir) != 0) {
    fprintf(stderr, "%s: %s cannot be the output folder\n", g_program, outDir);
    return 1;
  }
  base = strrchr(input, '/') != NULL ? strrchr(input, '/') + 1 : input;
  if (snprintf(mainName, sizeof mainName, "%s%s", base, endsWith(input, ".xml") ? "" : ".xml") >=
      (int)sizeof mainName) {
    fprintf(stderr, "%s: the name %s is too long\n", g_program, base);
    return 64;
  }

  document = DACreateDocument();
  xo = XOCreateTree();
  memset(&reader, 0, sizeof reader);
  memset(&writer, 0, sizeof writer);
  ok = document != NULL && xo != NULL;
  if (!ok) fprintf(stderr, "%s: no memory for the document and its tree\n", g_program);
  /* Files written for embedded objects are named after the main file, so
   * that documents converted into one folder never name theirs alike. */
  if (ok) {
    uint32_t st = DASetOutputName(document, mainName);
    ok = st == 0 || failed("naming the main file", st);
  }
  if (ok) {
    uint32_t st = DASetOption(document, OPTION_GRAPHIC_FORMAT, &png, sizeof png);
    ok = st == 0 || failed("setting the graphic format", st);
  }
  if (ok) ok = readInput(&reader, libDir, document, xo, input);
  if (ok) ok = bind(&writer, libDir, "libex_xw.so", xo, WRITER_WORDS) && runWriter(&writer, document, xo, mainName);
  if (ok) printf("%s: wrote %s/%s\n", g_program, outDir, mainName);
  XODestroyTree(xo);
  DADestroyDocument(document);
  unbind(&writer);
  unbind(&reader);
  return ok ? 0 : 1;
}
