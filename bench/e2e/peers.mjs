// The workloads of compare.py in the two table engines people pick today, driven from Node.js:
//   node peers.mjs duckdb|polars W1|W2|W3|W4 INPUT.csv [OUTPUT] THREADS
// W1/W2 write OUTPUT (a CSV file), W4 writes one CSV file per supplier into the folder OUTPUT,
// W3 prints "category<TAB>count" lines. Every column is read as text, as plovdex-run, Miller and
// pandas (dtype=str) read it, so that numbers are written back exactly as they were read.
// polars takes its thread count from POLARS_MAX_THREADS before it loads, so compare.py sets
// that; DuckDB is told with SET threads.
import { mkdirSync } from "node:fs";
import { join } from "node:path";

const [engine, workload, input, ...rest] = process.argv.slice(2);
const threads = Number(rest.pop());
const output = rest[0];
if (!["duckdb", "polars"].includes(engine) || !/^W[1-4]$/.test(workload) || !input ||
    !(threads > 0) || (workload !== "W3" && !output)) {
  console.error("usage: node peers.mjs duckdb|polars W1|W2|W3|W4 INPUT [OUTPUT] THREADS");
  process.exit(2);
}

async function duckdb() {
  const { DuckDBInstance } = await import("@duckdb/node-api");
  const instance = await DuckDBInstance.create(":memory:");
  const db = await instance.connect();
  await db.run(`SET threads = ${threads}`);
  const text = (s) => `'${s.replaceAll("'", "''")}'`;
  const table = `read_csv(${text(input)}, header = true, delim = ',', all_varchar = true)`;
  const keep = {
    W1: "CAST(quantity AS INTEGER) > 500",
    W2: "CAST(quantity AS INTEGER) > 500 AND lower(status) = 'active'",
    W4: "CAST(quantity AS INTEGER) > 500",
  }[workload];
  if (workload === "W3") {
    const reader = await db.runAndReadAll(
      `SELECT category, count(*) FROM ${table} GROUP BY category`);
    process.stdout.write(reader.getRows().map(([key, n]) => `${key}\t${n}\n`).join(""));
  } else if (workload === "W4") {
    await db.run(`COPY (SELECT * FROM ${table} WHERE ${keep}) TO ${text(output)}
                  (FORMAT csv, HEADER, PARTITION_BY (supplier), WRITE_PARTITION_COLUMNS true,
                   OVERWRITE_OR_IGNORE true)`);
  } else {
    await db.run(`COPY (SELECT * FROM ${table} WHERE ${keep}) TO ${text(output)}
                  (FORMAT csv, HEADER)`);
  }
}

async function polars() {
  const { default: pl } = await import("nodejs-polars");
  const table = pl.scanCSV(input, { inferSchemaLength: 0 });
  const quantity = pl.col("quantity").cast(pl.Int64).gt(500);
  if (workload === "W3") {
    const counts = await table.groupBy("category").len().collect();
    const keys = counts.getColumn("category").toArray();
    const n = counts.getColumn(counts.columns[1]).toArray();
    process.stdout.write(keys.map((key, i) => `${key}\t${n[i]}\n`).join(""));
  } else if (workload === "W4") {
    mkdirSync(output, { recursive: true });
    const groups = (await table.filter(quantity).collect()).partitionBy("supplier", true, true);
    groups.forEach((group, i) => group.writeCSV(join(output, `group-${i}.csv`)));
  } else {
    const keep = workload === "W2"
      ? quantity.and(pl.col("status").str.toLowerCase().eq(pl.lit("active")))
      : quantity;
    (await table.filter(keep).collect()).writeCSV(output);
  }
}

await (engine === "duckdb" ? duckdb() : polars());
