/*
 * The task table of the trimesh stages: one processor and no queueing, so
 * every stage submitted runs at once on the caller's thread over its whole
 * range.
 */
#include "LY_TriMesh.h"

// Fills the stage table and runs stages through it by number. LYiTask_Init must come first, since
// LYiTask_Submit calls through the table. It leaves queueTasks at 0, and with that value a
// submitted stage has finished by the time LYiTask_Submit returns. Callers can still pair each
// submit with LYiTask_Wait, as they would with real workers.
int LYiTask_Init(TLYRendererPrivate *lyrelData) {
    // The position in this list is the stage number that LYiTask_Submit receives, so the order has
    // to match the stage constants. Swapping two entries still compiles but runs the wrong stage.
    static const TLYTaskFunction kStages[LYcTask_NumFunctions] = {LYrTM_Share1_Clip0_ShadeVertices,
                                                                  LYrTM_Share1_Clip0_Vertices,
                                                                  LYrTM_Share1_Clip0_Triangles,
                                                                  LYrTM_Share1_Clip0_Culled_WorldPoints,
                                                                  LYrTM_Share1_Clip0_Culled_Vertices,
                                                                  LYrTM_Share1_Clip0_Culled_Backface,
                                                                  LYrTM_Share1_Clip1_Vertices,
                                                                  LYrTM_Share1_Clip1_Backface,
                                                                  LYrTM_Share1_Clip1_Culled_WorldPoints,
                                                                  LYrTM_Share1_Clip1_Culled_Vertices,
                                                                  LYrTM_Share1_Clip1_Culled_Classify,
                                                                  LYrTM_Share1_Clip1_Culled_Triangles,
                                                                  LYrTM_Share0_WorldVertices,
                                                                  LYrTM_Share0_Clip0_Vertices,
                                                                  LYrTM_Share0_Clip0_Faces,
                                                                  LYrTM_Share0_Clip0_Culled_Coords,
                                                                  LYrTM_Share0_Clip1_ClassifyVertices,
                                                                  LYrTM_Share0_Clip1_UV,
                                                                  LYrTM_Share0_Clip1_Faces};
    TLYTaskData &task = lyrelData->renderData.taskData;
    task.queueTasks = 0;
    task.numProcessors = 1;
    for (int i = 0; i < LYcTask_NumFunctions; ++i) task.taskFunctions[i] = kStages[i];
    for (int i = 0; i < LYcTask_MaxWorkers; ++i) task.taskStart[i] = task.taskCount[i] = 0;
    task.taskIndex = 0;
    return 1;
}

// LYiTask_Init only writes into the renderer's own task data, so there is nothing to release.
void LYiTask_Exit(TLYRendererPrivate *) {}

void LYiTask_Submit(TLYRendererPrivate *lyrelData, int stage, uint32_t worker, uint32_t first, uint32_t count) {
    TLYTaskData &task = lyrelData->renderData.taskData;
    // The stage takes first, count, worker, while this function takes worker, first, count; keep
    // the two orders apart when editing.
    if (task.queueTasks == 0) {
        task.taskFunctions[stage](lyrelData, first, count, worker);
        return;
    }
    LYmAssertText(worker + 1 < task.numProcessors && worker < LYcTask_MaxWorkers,
                  "pTaskNum < pLyrelData->renderData.taskData.numProcessors - 1");
    if (worker >= LYcTask_MaxWorkers) return;
    // taskIndex is one value for the whole task data, while start and count are kept per worker,
    // so the recorded ranges belong to a single stage at a time.
    task.taskIndex = stage;
    task.taskStart[worker] = (int32_t)first;
    task.taskCount[worker] = (int32_t)count;
}

void LYiTask_Wait(TLYRendererPrivate *, int, uint32_t) {}
